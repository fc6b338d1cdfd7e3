/*
 * Draws a glyph on a pale circle of the same colour, either in a widget or into a pixmap for an
 * icon. Both go through one painting function, so they look alike. The widget asks the theme for
 * dark or light on each paint, while an icon keeps the look it was made with and must be created
 * again after a theme change.
 */
#include "shared/display/entity_avatar.h"

#include "shared/icons/app_icons.h"
#include "shared/ui/theme_access.h"

#include <QPainter>

namespace vorlek::ui {

void paintEntityAvatar(QPainter &painter, const QRectF &circle, Glyph glyph, const QColor &given, bool dark)
{
    // The tint and the icon are drawn from the colour's hue; a colour stored without its alpha
    // (imported or generated data) would otherwise paint nothing at all.
    QColor color = given;
    color.setAlpha(255);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::withOpacity(color, dark ? 0.28 : 0.16));
    painter.drawEllipse(circle);
    // On dark themes the glyph is mixed towards white to stand out from the tint.
    const QColor iconColor = dark ? ui::lerpColor(color, QColor(Qt::white), 0.35) : color;
    paintGlyph(painter, circle, glyph, iconColor, circle.width() * 0.55);
    painter.restore();
}

QIcon entityAvatarIcon(Glyph glyph, const QColor &color, bool dark, int size)
{
    // Twice the pixels with a ratio of 2: size 24 gives 48 by 48 pixels, still painted in 24 by 24
    // coordinates.
    QPixmap pixmap(QSize(size, size) * 2);
    pixmap.setDevicePixelRatio(2.0);
    // A new pixmap has undefined content, which would show around the circle.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintEntityAvatar(painter, QRectF(0, 0, size, size), glyph, color, dark);
    painter.end();
    return QIcon(pixmap);
}

EntityAvatar::EntityAvatar(Glyph glyph, const QColor &color, int size, QWidget *parent)
    : QWidget(parent), _glyph(glyph), _color(color), _size(size)
{
    setFixedSize(size, size);
}

EntityAvatar *EntityAvatar::fromKey(quint32 argb, QStringView iconKey, int size, QWidget *parent)
{
    return new EntityAvatar(iconFor(iconKey), QColor::fromRgba(argb), size, parent);
}

QSize EntityAvatar::sizeHint() const
{
    return {_size, _size};
}

void EntityAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintEntityAvatar(painter, QRectF(0, 0, _size, _size), _glyph, _color, themeOf(this).isDark());
}

}  // namespace vorlek::ui
