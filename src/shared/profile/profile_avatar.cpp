/*
 * Turns a profile into a round picture. faceOf() picks the fields to show, the constructor decodes
 * the photo once, and paintProfileAvatar() draws the result on any painter, so the widget's own
 * paintEvent() only passes on what it stored.
 */
#include "shared/profile/profile_avatar.h"

#include "shared/ui/theme_access.h"

#include <QPainter>
#include <QPainterPath>

namespace vorlek::ui {

ProfileFace faceOf(const ProfileInfo &profile)
{
    // Filled by position, so the order must match the fields of ProfileFace; name and initials are
    // both strings and would swap unnoticed.
    return {profile.id, profile.name, profile.initials(), profile.color, profile.photo};
}

QImage decodeProfilePhoto(const std::optional<QString> &photo)
{
    if (!photo || photo->isEmpty()) {
        return {};
    }
    // Strict decoding rejects text with a stray character, where the default would skip it and
    // decode the rest.
    const auto bytes = QByteArray::fromBase64Encoding(photo->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes || bytes.decoded.isEmpty()) {
        return {};
    }
    return QImage::fromData(bytes.decoded);
}

ProfileAvatar::ProfileAvatar(const ProfileFace &profile, int size, QWidget *parent)
    : QWidget(parent),
      _initials(profile.initials),
      _color(QColor::fromRgba(profile.color)),
      _photo(decodeProfilePhoto(profile.photo)),
      _size(size)
{
    setFixedSize(size, size);
    setAccessibleName(profile.name);
}

ProfileAvatar::ProfileAvatar(const ProfileInfo &profile, int size, QWidget *parent)
    : ProfileAvatar(faceOf(profile), size, parent)
{
}

void paintProfileAvatar(QPainter &painter, const QRectF &circle, const QString &initials, const QColor &color,
                        const QImage &photo, const QFont &base)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    // The disc is painted under the photo too, so the colour shows through transparent parts.
    painter.setBrush(color);
    painter.drawEllipse(circle);
    if (!photo.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.setClipPath(clip);
        // Scales the photo until it covers the circle and centres it, leaving the excess to the
        // clip. A 200 x 100 photo in a circle of 40 becomes 80 x 40 and starts 20 left of the
        // circle.
        const QSizeF covered = QSizeF(photo.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(circle.center().x() - covered.width() / 2, circle.center().y() - covered.height() / 2,
                            covered.width(), covered.height());
        painter.drawImage(target, photo);
    } else {
        QFont font = ui::styled(base, 700);
        // Qt rejects a pixel size of 0, hence the minimum of 1. A diameter of 40 gives 15.2,
        // rounded to 15.
        font.setPixelSize(std::max(1, qRound(circle.width() * 0.38)));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(circle, Qt::AlignCenter, initials);
    }
    painter.restore();
}

void ProfileAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintProfileAvatar(painter, QRectF(0, 0, _size, _size), _initials, _color, _photo, themeOf(this).text.titleMedium);
}

}  // namespace vorlek::ui
