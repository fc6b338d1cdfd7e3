#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace vorlek::ui {

// What an avatar shows of a profile: its public colour, initials and photo.
struct ProfileFace {
    QString id;
    QString name;
    QString initials;
    quint32 color = 0;
    // Base64 PNG text, as stored with the profile.
    std::optional<QString> photo;
};

// The photo of a stored base64 text, or a null image when the text or the picture inside it
// cannot be decoded: a damaged photo from a backup or the cloud copy falls back to initials.
QImage decodeProfilePhoto(const std::optional<QString> &photo);

// Paints the avatar into `circle`: the photo when it is not null, else the initials in white
// bold at 0.38 of the diameter, taking the family of `base`.
void paintProfileAvatar(QPainter &painter, const QRectF &circle, const QString &initials, const QColor &color,
                        const QImage &photo, const QFont &base);

// A profile as a circle in its colour, covered by its photo or showing its initials.
class ProfileAvatar : public QWidget {
    Q_OBJECT

public:
    ProfileAvatar(const ProfileFace &profile, int size, QWidget *parent = nullptr);

    bool showsPhoto() const { return !_photo.isNull(); }
    // The text drawn on the circle; empty while the photo shows.
    QString shownInitials() const { return showsPhoto() ? QString() : _initials; }
    int diameter() const { return _size; }

    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _initials;
    QColor _color;
    QImage _photo;
    int _size;
};

}  // namespace vorlek::ui
