/*
 * Paints progress as a bar or a ring from one optional value: with it the painting shows that
 * fraction, without it the painting follows a looping 0-to-1 animation whose ticks request
 * repaints. The animation is meant for a visible widget without a value, which setValue() and the
 * show and hide events uphold together.
 */
#include "shared/ui/progress.h"

#include "shared/ui/theme_access.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vorlek::ui {

ProgressIndicator::ProgressIndicator(Shape shape, QWidget *parent) : QWidget(parent), _shape(shape)
{
    _spin.setStartValue(0.0);
    _spin.setEndValue(1.0);
    _spin.setDuration(1400);
    _spin.setLoopCount(-1);
    connect(&_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    setSizePolicy(shape == Shape::linear ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Carregando"));
}

void ProgressIndicator::setValue(std::optional<double> value)
{
    // Clamped here, so the paint code can use the fraction directly as a width or an angle.
    _value = value ? std::optional(std::clamp(*value, 0.0, 1.0)) : std::nullopt;
    // A hidden indicator is not started here; showEvent() does that once it appears.
    if (_value) {
        _spin.stop();
    } else if (isVisible()) {
        _spin.start();
    }
    update();
    // Accessibility clients get whole percent, 0.456 as 46, and an invalid QVariant while
    // indeterminate.
    QAccessibleValueChangeEvent event(this, _value ? QVariant(static_cast<int>(std::lround(*_value * 100))) : QVariant());
    QAccessible::updateAccessibility(&event);
}

void ProgressIndicator::setDiameter(int diameter)
{
    _diameter = diameter;
    updateGeometry();
}

QSize ProgressIndicator::sizeHint() const
{
    return _shape == Shape::linear ? QSize(160, 4) : QSize(_diameter, _diameter);
}

void ProgressIndicator::showEvent(QShowEvent *event)
{
    if (!_value) {
        _spin.start();
    }
    QWidget::showEvent(event);
}

void ProgressIndicator::hideEvent(QHideEvent *event)
{
    _spin.stop();
    QWidget::hideEvent(event);
}

void ProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_shape == Shape::linear) {
        paintLinear(painter);
    } else {
        paintCircular(painter);
    }
}

void ProgressIndicator::paintLinear(QPainter &painter) const
{
    const ui::ColorScheme &c = themeOf(this).colors;
    const QRectF track(0, (height() - 4) / 2.0, width(), 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.surfaceContainerHighest);
    painter.drawRoundedRect(track, 2, 2);
    painter.setBrush(c.primary);
    if (_value) {
        painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * *_value, 4), 2, 2);
        return;
    }
    const double t = _spin.currentValue().toDouble();
    // The tail runs 0.4 behind the head and both are clamped: at t = 0.2 the bar covers 0 to 0.28,
    // at 0.5 it covers 0.3 to 0.7. Its width is zero at both ends of the loop, which hides the
    // restart.
    const double start = std::clamp(t * 1.4 - 0.4, 0.0, 1.0);
    const double end = std::clamp(t * 1.4, 0.0, 1.0);
    painter.drawRoundedRect(QRectF(track.width() * start, track.top(), track.width() * (end - start), 4), 2, 2);
}

void ProgressIndicator::setStroke(qreal stroke)
{
    _stroke = stroke;
    update();
}

void ProgressIndicator::setColor(ThemeColor color)
{
    _color = std::move(color);
    update();
}

void ProgressIndicator::paintCircular(QPainter &painter) const
{
    const ui::Theme &theme = themeOf(this);
    const ui::ColorScheme &c = theme.colors;
    const qreal stroke = _stroke;
    // The pen straddles the ring, so the ring is one stroke smaller than the widget: 36 across for
    // a diameter of 40 and a stroke of 4.
    const qreal side = std::min(width(), height()) - stroke;
    const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QPen pen(_color.in(theme, c.primary), stroke);
    pen.setCapStyle(Qt::RoundCap);
    if (_value) {
        painter.setPen(QPen(c.surfaceContainerHighest, stroke));
        painter.drawEllipse(ring);
        painter.setPen(pen);
        // Angles are in sixteenths of a degree and negative is clockwise: 0.25 gives -1440, a
        // quarter turn from twelve o'clock.
        painter.drawArc(ring, 90 * 16, static_cast<int>(-*_value * 360 * 16));
        return;
    }
    const double t = _spin.currentValue().toDouble();
    // Two whole turns per loop, and a sweep that grows from 30 to 270 degrees at t = 0.5 and
    // shrinks back, make the last frame meet the first.
    const double rotation = t * 720.0;
    const double sweep = 30.0 + 240.0 * (0.5 - 0.5 * std::cos(t * 2.0 * M_PI));
    painter.setPen(pen);
    painter.drawArc(ring, static_cast<int>((90.0 - rotation) * 16), static_cast<int>(-sweep * 16));
}

}  // namespace vorlek::ui
