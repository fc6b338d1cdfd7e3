/*
 * Draws a round button that shows a photo, or a glyph while there is none. setPhoto() decodes the
 * text into _image, and whether that pixmap is null decides both hasPhoto() and what paintEvent()
 * draws.
 */
#include "shared/profile/photo_button.h"

#include "shared/icons/glyph.h"
#include "shared/ui/button_keys.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QPainter>
#include <QPainterPath>

namespace vorlek::ui {

namespace {

constexpr Glyph addAPhotoGlyph{0xe439};

}  // namespace

PhotoButton::PhotoButton(int diameter, QWidget *parent) : QAbstractButton(parent), _diameter(diameter)
{
    clickOnEnter(*this);
    setFixedSize(diameter, diameter);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves, which the hover layer in paintEvent()
    // depends on.
    setAttribute(Qt::WA_Hover);
}

void PhotoButton::setPhoto(const std::optional<QString> &base64)
{
    // Cleared first, so that none or a failed load leaves a null pixmap and not the previous
    // photo.
    _image = QPixmap();
    if (base64) {
        _image.loadFromData(QByteArray::fromBase64(base64->toLatin1()), "PNG");
    }
    update();
}

void PhotoButton::paintEvent(QPaintEvent *)
{
    const ui::ColorScheme &colors = themeOf(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    if (_image.isNull()) {
        painter.fillPath(circle, colors.primaryContainer);
        paintGlyph(painter, QRectF(rect()), addAPhotoGlyph, colors.onPrimaryContainer,
                       _diameter * 0.42);
    } else {
        // The clip cuts the square pixmap to the circle, and is lifted again so that it does not
        // cut the focus ring.
        painter.setClipPath(circle);
        painter.drawPixmap(rect(), _image);
        painter.setClipping(false);
    }
    // Drawn last, over photo and glyph alike, so that hover and press show in both states.
    paintStateLayer(painter, circle, colors.onSurface, underMouse(), isDown(), false);
    if (showsFocusRing(this)) {
        paintFocusRing(painter, QRectF(rect()), _diameter / 2.0, colors.secondary);
    }
}

}  // namespace vorlek::ui
