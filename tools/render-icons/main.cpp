// Draws the program's icon from the brand mark: one PNG per size and a Windows icon file that
// holds them all. The results are kept in packaging/icons/; run this again after the mark changes:
//   render-icons packaging/icons
#include "shared/brand/vorlek_mark.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <array>
#include <cstdio>

namespace {

// The mark on the default profile colour's header.
const QColor iconBackground = QColor::fromRgba(0xFF0E4D64);
constexpr std::array iconSizes{16, 20, 24, 32, 40, 48, 64, 128, 256};

QByteArray renderPng(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        vorlek::ui::paintVorlekMark(painter, QRectF(0, 0, size, size), iconBackground);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
    return png;
}

// An .ico whose every entry is a 32-bit PNG image.
QByteArray iconFile(const QList<QByteArray> &pngs)
{
    QByteArray ico;
    QDataStream out(&ico, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(pngs.size());
    quint32 offset = 6 + 16 * quint32(pngs.size());
    for (qsizetype i = 0; i < pngs.size(); ++i) {
        const int size = iconSizes.at(static_cast<size_t>(i));
        // A width or height of 256 is written as 0.
        out << quint8(size % 256) << quint8(size % 256) << quint8(0) << quint8(0) << quint16(1) << quint16(32)
            << quint32(pngs.at(i).size()) << offset;
        offset += quint32(pngs.at(i).size());
    }
    for (const QByteArray &png : pngs) {
        out.writeRawData(png.constData(), static_cast<int>(png.size()));
    }
    return ico;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: render-icons OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QList<QByteArray> pngs;
    for (const int size : iconSizes) {
        pngs.append(renderPng(size));
        if (!writeFile(folder.filePath(QStringLiteral("vorlek-%1.png").arg(size)), pngs.last())) {
            std::fprintf(stderr, "render-icons: cannot write into %s\n", argv[1]);
            return 1;
        }
    }
    if (!writeFile(folder.filePath(QStringLiteral("vorlek.ico")), iconFile(pngs))) {
        std::fprintf(stderr, "render-icons: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
