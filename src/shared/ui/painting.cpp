/*
 * Drawing helpers that keep no state: a path with its own radius per corner, and the translucent
 * layer, focus ring and shadow laid on or around a control. The ring and the shadow restore the
 * painter's pen and brush, while the state layer fills without changing them.
 */
#include "shared/ui/painting.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace vorlek::ui {

QPainterPath roundedPath(const QRectF &rect, CornerRadii radii)
{
    // No radius may exceed half the shorter side, or neighbouring arcs would overlap: in a 100 by
    // 40 rect a radius of 30 becomes 20.
    const qreal limit = std::min(rect.width(), rect.height()) / 2.0;
    const qreal tl = std::min(radii.topLeft, limit);
    const qreal tr = std::min(radii.topRight, limit);
    const qreal br = std::min(radii.bottomRight, limit);
    const qreal bl = std::min(radii.bottomLeft, limit);
    QPainterPath path;
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    // Qt counts angles counter-clockwise from three o'clock, so 90 with a sweep of -90 runs
    // clockwise from the top to the right edge.
    path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

void paintStateLayer(QPainter &painter, const QPainterPath &shape, const QColor &contentColor,
                     bool hovered, bool pressed, bool focused)
{
    qreal opacity = 0.0;
    if (pressed || focused) {
        opacity = 0.10;
    } else if (hovered) {
        opacity = 0.08;
    }
    if (opacity == 0.0) {
        return;
    }
    QColor layer = contentColor;
    layer.setAlphaF(static_cast<float>(opacity));
    painter.fillPath(shape, layer);
}

void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2));
    // The 2-wide pen is centred on its path, so the inset of 1 keeps the stroke within `rect`.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

void paintShadow(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color, qreal blur,
                 qreal offsetY)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const int steps = std::max(1, static_cast<int>(blur));
    const double perStep = color.alphaF() / steps;
    // Largest and faintest first: with a blur of 4 the layers carry 1/8, 1/4, 3/8 and 1/2 of the
    // colour's alpha, so their overlap darkens towards the shape.
    for (int i = steps; i >= 1; --i) {
        QColor c = color;
        c.setAlphaF(static_cast<float>(perStep * (steps - i + 1) / steps * 2.0));
        const qreal grow = i;
        painter.setBrush(c);
        painter.drawRoundedRect(rect.adjusted(-grow / 2, -grow / 2 + offsetY, grow / 2, grow / 2 + offsetY),
                                radius + grow / 2, radius + grow / 2);
    }
    painter.restore();
}

bool showsFocusRing(const QWidget *widget)
{
    return widget->hasFocus() && widget->focusPolicy() != Qt::NoFocus;
}

}  // namespace vorlek::ui
