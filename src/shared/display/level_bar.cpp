/*
 * Paints a bar as two layers of one rounded shape: a faint track, then the full colour clipped to
 * the filled share. The constructor and setValue both go through clampedShare, so painting can
 * rely on a fill from 0 to 1. The colour is looked up in the theme whenever it is asked for, not
 * stored resolved.
 */
#include "shared/display/level_bar.h"

#include "shared/theme/color_scheme.h"
#include "shared/ui/theme_access.h"

#include <QPainter>

#include <cmath>

namespace vorlek::ui {

namespace {

constexpr int barHeight = 8;
constexpr qreal barRadius = 6;

double clampedShare(double value)
{
    // NaN is handled first because std::clamp would hand it back unchanged. A value of 1.3 gives
    // 1, and -0.2 gives 0.
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

}  // namespace

LevelBar::LevelBar(double value, ThemeColor color, QWidget *parent)
    : QWidget(parent), _fill(clampedShare(value)), _color(std::move(color))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
}

void LevelBar::setColor(ThemeColor color)
{
    _color = std::move(color);
    update();
}

QColor LevelBar::shownColor() const
{
    const ui::Theme &theme = themeOf(this);
    return _color.in(theme, theme.colors.primary);
}

void LevelBar::setValue(double value)
{
    _fill = clampedShare(value);
    update();
}

QRectF LevelBar::filledRect() const
{
    return {0, 0, width() * _fill, static_cast<qreal>(barHeight)};
}

QSize LevelBar::sizeHint() const
{
    return {120, barHeight};
}

void LevelBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Capped at half the height, here 4 rather than 6, which makes the ends half circles.
    const qreal radius = std::min(barRadius, barHeight / 2.0);
    const QColor color = shownColor();
    painter.setBrush(ui::withOpacity(color, 0.18));
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    if (_fill > 0) {
        // Clipping the full shape keeps the left end matching the track at small values. At 200
        // wide and a fill of 0.25, the first 50 pixels are coloured.
        painter.setClipRect(filledRect());
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
}

}  // namespace vorlek::ui
