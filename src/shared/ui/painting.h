#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;
class QWidget;

namespace vorlek::ui {

struct CornerRadii {
    qreal topLeft = 0;
    qreal topRight = 0;
    qreal bottomRight = 0;
    qreal bottomLeft = 0;

    static CornerRadii all(qreal r) { return {r, r, r, r}; }
    static CornerRadii top(qreal r) { return {r, r, 0, 0}; }
    static CornerRadii bottom(qreal r) { return {0, 0, r, r}; }
};

QPainterPath roundedPath(const QRectF &rect, CornerRadii radii);

// Hover, press and focus feedback: the content colour laid over the control at 8 % or 10 %.
void paintStateLayer(QPainter &painter, const QPainterPath &shape, const QColor &contentColor,
                     bool hovered, bool pressed, bool focused);

// The keyboard focus ring, drawn just outside the shape.
void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color);

// A soft drop shadow under a rounded shape, for raised controls.
void paintShadow(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color, qreal blur,
                 qreal offsetY);

bool showsFocusRing(const QWidget *widget);

}  // namespace vorlek::ui
