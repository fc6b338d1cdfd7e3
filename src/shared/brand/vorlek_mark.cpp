/*
 * Paints the mark in a fixed grid of 112 units and scales that grid to the target square, so the
 * shapes are written once for every size. The widget holds just a size and a background colour and
 * passes them to the free painting function, which works on any other painter as well.
 */
#include "shared/brand/vorlek_mark.h"

#include <QPainter>
#include <QPainterPath>

namespace vorlek::ui {

namespace {

const QColor strokeColor = QColor::fromRgba(0xFFF4F1EA);
const QColor dotColor = QColor::fromRgba(0xFFF2B35B);

QPainterPath archesPath()
{
    // A sweep of -180 runs clockwise in Qt, from the left end over the top. The second arch starts
    // at (56, 52) because the first has already drawn the middle leg they share.
    QPainterPath path;
    path.moveTo(28, 80);
    path.lineTo(28, 52);
    path.arcTo(QRectF(28, 38, 28, 28), 180, -180);
    path.lineTo(56, 80);
    path.moveTo(56, 52);
    path.arcTo(QRectF(56, 38, 28, 28), 180, -180);
    path.lineTo(84, 80);
    return path;
}

}  // namespace

qreal markStrokeUnits(qreal paintedWidth)
{
    // At 28 pixels a grid unit is 0.25 pixel, so 12 units give a 3 pixel stroke where 10 would
    // give 2.5.
    return paintedWidth >= 30 ? 10 : 12;
}

void paintVorlekMark(QPainter &painter, const QRectF &square, const QColor &background)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    // The width alone sets the scale for both axes, so the height of the rectangle is not used.
    const qreal unit = square.width() / markGrid;
    painter.scale(unit, unit);

    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(0, 0, markGrid, markGrid), 26, 26);

    QPen pen(strokeColor, markStrokeUnits(square.width()));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(archesPath());

    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor);
    painter.drawEllipse(QPointF(84, 27), 8, 8);
    painter.restore();
}

VorlekMark::VorlekMark(int size, const QColor &color, QWidget *parent) : QWidget(parent), _size(size), _color(color)
{
    setFixedSize(size, size);
}

void VorlekMark::setMarkSize(int size)
{
    _size = size;
    setFixedSize(size, size);
    update();
}

void VorlekMark::setColor(const QColor &color)
{
    if (color != _color) {
        _color = color;
        update();
    }
}

QSize VorlekMark::sizeHint() const
{
    return {_size, _size};
}

void VorlekMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintVorlekMark(painter, QRectF(0, 0, width(), height()), _color);
}

}  // namespace vorlek::ui
