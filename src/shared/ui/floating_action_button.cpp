/*
 * A button that paints itself wholly in paintEvent: shadow, filled shape, state layer, focus ring,
 * then icon and label. sizeHint and paintEvent share the same measures and the same test for the
 * compact form, so a change to one must be matched in the other.
 */
#include "shared/ui/floating_action_button.h"

#include "shared/ui/button_keys.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QPainter>

namespace vorlek::ui {

namespace {

constexpr int fabSize = 56;
// Extra pixels in each direction, not per side: the box sits 3 px from the left and right, 1.5 px
// from the top and 4.5 px from the bottom.
constexpr int shadowRoom = 6;

}  // namespace

FloatingActionButton::FloatingActionButton(Glyph glyph, const QString &label, QWidget *parent)
    : QAbstractButton(parent), _glyph(glyph), _extended(!label.isEmpty())
{
    clickOnEnter(*this);
    setText(label);
    setToolTip(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Hover repaints the button as the pointer enters or leaves, which the underMouse state in
    // paintEvent needs.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FloatingActionButton::setExtended(bool extended)
{
    _extended = extended;
    // The two forms differ in width, so the parent layout has to ask for the size again.
    updateGeometry();
    update();
}

void FloatingActionButton::setElevation(int elevation)
{
    _elevation = elevation;
    update();
}

QSize FloatingActionButton::sizeHint() const
{
    if (!_extended || text().isEmpty()) {
        return {fabSize + shadowRoom, fabSize + shadowRoom};
    }
    const QFontMetrics metrics(themeOf(this).text.labelLarge);
    // Left inset, icon, gap, label, right inset and shadow room: a 60 px label gives 138.
    return {16 + 24 + 12 + metrics.horizontalAdvance(text()) + 20 + shadowRoom, fabSize + shadowRoom};
}

void FloatingActionButton::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    const ui::ColorScheme &c = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(shadowRoom / 2.0, shadowRoom / 4.0, width() - shadowRoom, fabSize);
    const qreal radius = 16;
    // A negative elevation, the initial value, takes the theme's; 0 turns the shadow off.
    const int elevation = _elevation >= 0 ? _elevation : theme.shapes.fabElevation;
    if (elevation > 0) {
        paintShadow(painter, box, radius, ui::withOpacity(c.shadow, 0.18), elevation * 2.0, elevation);
    }
    const QPainterPath shape = roundedPath(box, CornerRadii::all(radius));
    painter.fillPath(shape, c.primary);
    paintStateLayer(painter, shape, c.onPrimary, underMouse(), isDown(), false);
    if (showsFocusRing(this)) {
        // The ring lies 3 px outside the box, and its radius grows by the same 3 so the corners
        // stay parallel.
        paintFocusRing(painter, box.adjusted(-3, -3, 3, 3).toRect(), radius + 3, c.secondary);
    }
    if (!_extended || text().isEmpty()) {
        paintGlyph(painter, box, _glyph, c.onPrimary, 24);
        return;
    }
    paintGlyph(painter, QRectF(box.left() + 16, box.top(), 24, box.height()), _glyph, c.onPrimary, 24);
    painter.setFont(theme.text.labelLarge);
    painter.setPen(c.onPrimary);
    // 52 is inset, icon and gap (16 + 24 + 12). The rectangle ends 8 px before the box's edge,
    // leaving the label 12 px of slack.
    painter.drawText(QRectF(box.left() + 52, box.top(), box.width() - 60, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace vorlek::ui
