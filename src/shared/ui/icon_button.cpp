/*
 * Paints an icon button by hand and leaves press and click handling to QAbstractButton. The
 * setters only store a value and ask for a repaint; paintEvent then combines the stored glyph,
 * colour, size and badge with the theme it looks up at that moment.
 */
#include "shared/ui/icon_button.h"

#include "shared/ui/badge.h"
#include "shared/ui/button_keys.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QPainter>

namespace vorlek::ui {

IconButton::IconButton(Glyph glyph, const QString &tooltip, QWidget *parent)
    : QAbstractButton(parent), _glyph(glyph)
{
    clickOnEnter(*this);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconButton::setGlyph(Glyph glyph)
{
    _glyph = glyph;
    update();
}

void IconButton::setIconColor(ThemeColor color)
{
    _iconColor = std::move(color);
    update();
}

void IconButton::setBadge(std::optional<int> count)
{
    _badge = count;
    update();
}

void IconButton::setIconSize(int pixels)
{
    _iconSize = pixels;
    update();
}

QSize IconButton::sizeHint() const
{
    // With the fixed size policy from the constructor, a layout keeps the button at this size;
    // setIconSize changes only the drawing, so it needs no new layout.
    return {40, 40};
}

void IconButton::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = _iconColor.in(theme, theme.colors.onSurfaceVariant);
    if (!isEnabled()) {
        color = ui::withOpacity(color, 0.38);
    }
    const QRectF box(0, 0, width(), height());
    const qreal side = std::min(box.width(), box.height());
    // The largest centred circle: a 60 by 40 button gets side 40 starting at x = 10, so it stays
    // round.
    const QRectF circle(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    QPainterPath shape;
    shape.addEllipse(circle);
    if (isEnabled()) {
        paintStateLayer(painter, shape, color, underMouse(), isDown(), false);
    }
    if (showsFocusRing(this)) {
        paintFocusRing(painter, circle.toRect(), side / 2, theme.colors.secondary);
    }
    paintGlyph(painter, circle, _glyph, color, _iconSize);
    if (_badge) {
        // For a 40-pixel button with a 24-pixel icon the centre is (20, 20), which puts the badge
        // at (36, 6).
        const QPointF corner(circle.center().x() + _iconSize / 2.0 + 4, circle.center().y() - _iconSize / 2.0 - 2);
        paintBadge(painter, corner, *_badge, theme.colors.error, theme.colors.onError, theme.text.labelSmall);
    }
}

}  // namespace vorlek::ui
