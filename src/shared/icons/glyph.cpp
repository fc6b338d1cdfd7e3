#include "shared/icons/glyph.h"

#include <QFontDatabase>
#include <QPainter>

namespace vorlek::ui {

QString iconFontFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(VORLEK_ICON_FONT));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}

QFont iconFont(qreal pixelSize)
{
    QFont font(iconFontFamily());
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
    painter.setFont(iconFont(pixelSize));
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, glyph.text());
    painter.restore();
}

QPixmap glyphPixmap(Glyph glyph, const QColor &color, int pixelSize, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(pixelSize, pixelSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlyph(painter, QRectF(0, 0, pixelSize, pixelSize), glyph, color, pixelSize);
    return pixmap;
}

}  // namespace vorlek::ui
