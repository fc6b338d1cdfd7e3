#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

#include <optional>

namespace vorlek::ui {

// A round profile picture to click: the photo, or a camera to add one.
class PhotoButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit PhotoButton(int diameter, QWidget *parent = nullptr);

    // Base64 PNG text; none or undecodable text shows the camera.
    void setPhoto(const std::optional<QString> &base64);
    bool hasPhoto() const { return !_image.isNull(); }

    QSize sizeHint() const override { return {_diameter, _diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _diameter;
    QPixmap _image;
};

}  // namespace vorlek::ui
