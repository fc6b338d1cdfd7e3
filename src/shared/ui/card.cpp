/*
 * Paints a rounded panel and, once made clickable, lets the whole of it act like a button. The
 * clickable flag decides the focus policy, the cursor, the hover and focus painting, and whether a
 * mouse release or key press becomes clicked() or goes to the base class.
 */
#include "shared/ui/card.h"

#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vorlek::ui {

Card::Card(QWidget *parent) : QWidget(parent), _body(new QVBoxLayout(this))
{
    _body->setContentsMargins(16, 16, 16, 16);
    _body->setSpacing(8);
    setAttribute(Qt::WA_Hover);
}

void Card::setColor(ThemeColor color)
{
    _color = std::move(color);
    update();
}

void Card::setSurfaceRole(ColorRole role)
{
    _surfaceRole = role;
    update();
}

void Card::setClickable(bool clickable)
{
    _clickable = clickable;
    // Keys reach only a focused widget, so a clickable card must take focus, while a plain one
    // stays out of the tab order.
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void Card::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = theme.shapes.cardRadius;
    const QPainterPath shape = roundedPath(QRectF(rect()), CornerRadii::all(radius));
    // The role is a pointer to a member of the colour scheme, so it is resolved against the
    // current theme at each paint.
    painter.fillPath(shape, _color.in(theme, theme.colors.*_surfaceRole));
    if (theme.isDark() == false && !_color.isSet()) {
        // White cards on a near-white page need an edge to read as cards.
        painter.setPen(QPen(ui::withOpacity(theme.colors.outlineVariant, 0.6), 1));
        painter.drawPath(roundedPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadii::all(radius)));
    }
    if (_clickable) {
        paintStateLayer(painter, shape, theme.colors.onSurface, underMouse(), false, false);
        if (showsFocusRing(this)) {
            paintFocusRing(painter, rect(), radius, theme.colors.secondary);
        }
    }
}

void Card::mouseReleaseEvent(QMouseEvent *event)
{
    // The position is checked at release, so dragging off the card before letting go cancels the
    // click.
    if (_clickable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void Card::keyPressEvent(QKeyEvent *event)
{
    if (_clickable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                       || event->key() == Qt::Key_Space)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vorlek::ui
