/*
 * Draws small pictograms and assembles list rows from them. menuRow puts one GlyphMark in front
 * and, when asked, a chevron behind; the marks repaint themselves when badge, colour or theme
 * changes.
 */
#include "features/more/menu_rows.h"

#include "shared/ui/badge.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/theme_access.h"

#include <QPainter>

namespace vorlek::features {

GlyphMark::GlyphMark(ui::Glyph glyph, bool badgeRoom, QWidget *parent) : QWidget(parent), _glyph(glyph)
{
    // The pictogram fills the left 24 pixels, so badge room leaves 10 free on the right.
    setFixedSize(badgeRoom ? 34 : 24, 40);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlyphMark::setBadge(std::optional<int> count)
{
    _badge = count;
    update();
}

void GlyphMark::setColor(std::optional<QColor> color)
{
    _color = std::move(color);
    update();
}

void GlyphMark::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = ui::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF icon(0, (height() - 24) / 2.0, 24, 24);
    ui::paintGlyph(painter, icon, _glyph, _color.value_or(theme.colors.onSurfaceVariant), 24);
    // Tests for presence, not value: a count of 0 is still handed to paintBadge.
    if (_badge) {
        // In the height of 40 the pictogram starts at 8, which puts the badge's anchor at 2, on
        // the right edge.
        ui::paintBadge(painter, QPointF(width(), icon.top() - 6), *_badge, theme.colors.error, theme.colors.onError,
                       theme.text.labelSmall);
    }
}

bool GlyphMark::event(QEvent *event)
{
    if (ui::isThemeChange(event)) {
        update();
    }
    return QWidget::event(event);
}

ui::ListTile *menuRow(const QString &objectName, ui::Glyph glyph, const QString &title, const QString &subtitle,
                      bool chevron)
{
    auto *row = new ui::ListTile(title, subtitle);
    row->setObjectName(objectName);
    row->setLeading(new GlyphMark(glyph));
    if (chevron) {
        row->setTrailing(new GlyphMark(ui::glyphs::chevronRight));
    }
    row->setClickable(true);
    return row;
}

}  // namespace vorlek::features
