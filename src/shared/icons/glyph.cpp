/*
 * Draws pictograms as text: each is one character of an icon font, set in the font of its style
 * and centred in a box.
 */
#include "shared/icons/glyph.h"

#include "shared/icons/bundled_fonts.h"

#include <QPainter>

namespace vorlek::ui {

QString iconFontFamily(GlyphStyle style)
{
    const BundledFonts &fonts = bundledFonts();
    return style == GlyphStyle::filled ? fonts.iconsFilled : fonts.iconsOutlined;
}

QFont iconFont(qreal pixelSize, GlyphStyle style)
{
    QFont font(iconFontFamily(style));
    // `QFont` refuses a pixel size of zero or less, so 0.3 becomes 1, while 23.6 becomes 24.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void paintGlyph(QPainter &painter, const QRectF &box, Glyph glyph, const QColor &color, qreal pixelSize)
{
    if (glyph.isNull()) {
        return;
    }
    painter.save();
    painter.setFont(iconFont(pixelSize, glyph.style));
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, glyph.text());
    painter.restore();
}

QPixmap glyphPixmap(Glyph glyph, const QColor &color, int pixelSize, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(pixelSize, pixelSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap holds undefined pixels, which would show around the glyph if it were not
    // cleared first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlyph(painter, QRectF(0, 0, pixelSize, pixelSize), glyph, color, pixelSize);
    return pixmap;
}

}  // namespace vorlek::ui
