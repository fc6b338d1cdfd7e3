/*
 * Draws a pill-shaped, checkable button from a profile's avatar and name. The constructor copies
 * what painting needs and decodes the photo once, so a chip does not follow later profile changes.
 * sizeHint and paintEvent share the same paddings and must be changed together, or names are cut.
 */
#include "features/lock/profile_chip.h"

#include "shared/ui/button_keys.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QFontMetrics>
#include <QtMath>
#include <QPainter>

namespace vorlek::features {

namespace {

constexpr int chipHeight = 36;
constexpr int avatarSize = 24;
constexpr int leadingPadding = 6;
constexpr int avatarGap = 8;
constexpr int trailingPadding = 16;
constexpr int chipMaximumWidth = 260;

QFont chipFont(const QWidget *widget)
{
    return ui::themeOf(widget).text.labelLarge;
}

}  // namespace

ProfileChip::ProfileChip(const ui::ProfileFace &profile, QWidget *parent)
    : QAbstractButton(parent),
      _id(profile.id),
      _initials(profile.initials),
      _color(QColor::fromRgba(profile.color)),
      _photo(ui::decodeProfilePhoto(profile.photo))
{
    ui::clickOnEnter(*this);
    setText(profile.name);
    setAccessibleName(profile.name);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize ProfileChip::sizeHint() const
{
    // Measured in the heavier weight of the selected chip, so that selecting never elides.
    const QFont font = ui::styled(chipFont(this), 600);
    // Rounded up with 4 pixels to spare. A name 100 wide gives 104, and 6 + 24 + 8 + 104 + 16
    // makes a chip of 158. The cap of 260 leaves 206 for the text; longer names are elided when
    // painted.
    const int textWidth = qCeil(QFontMetricsF(font).horizontalAdvance(text())) + 4;
    const int width = leadingPadding + avatarSize + avatarGap + textWidth + trailingPadding;
    return {std::min(width, chipMaximumWidth), chipHeight};
}

bool ProfileChip::event(QEvent *event)
{
    if (ui::isThemeChange(event)) {
        // A theme can bring another label font, so the layout must ask for the size again besides
        // repainting.
        updateGeometry();
        update();
    }
    return QAbstractButton::event(event);
}

void ProfileChip::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = ui::themeOf(this);
    const ui::ColorScheme &colors = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel, so the outline one pixel wide falls within the widget. A height of 36
    // leaves 35 and a radius of 17.5, which makes the ends half circles.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2.0;
    const QPainterPath shape = ui::roundedPath(box, ui::CornerRadii::all(radius));
    const QColor content = isChecked() ? colors.onSecondaryContainer : colors.onSurfaceVariant;
    if (isChecked()) {
        painter.fillPath(shape, colors.secondaryContainer);
    } else {
        painter.setPen(QPen(colors.outlineVariant, 1));
        painter.drawPath(shape);
    }
    ui::paintStateLayer(painter, shape, content, underMouse(), isDown(), false);
    const QRectF circle(leadingPadding, (height() - avatarSize) / 2.0, avatarSize, avatarSize);
    ui::paintProfileAvatar(painter, circle, _initials, _color, _photo, theme.text.titleMedium);
    const qreal textLeft = circle.right() + avatarGap;
    const QRectF textBox(textLeft, 0, width() - textLeft - trailingPadding, height());
    painter.setPen(content);
    const QFont font = isChecked() ? ui::styled(chipFont(this), 600) : chipFont(this);
    painter.setFont(font);
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, qRound(textBox.width())));
    if (hasFocus() && ui::showsFocusRing(this)) {
        ui::paintFocusRing(painter, box, radius, colors.primary);
    }
}

}  // namespace vorlek::features
