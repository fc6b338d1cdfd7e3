/*
 * Turns picture files into square base64 PNG text, and base64 text back into bytes. photoFromFile
 * runs its whole path on a thread-pool worker: open, read under the size limit, then decode, with
 * each failure returned as an outcome. PhotoCache stands apart: it throws on bad text and has no
 * lock, so an instance must not be used from two threads at once.
 */
#include "shared/display/image_tools.h"

#include "core/errors.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace vorlek::ui {

std::optional<QString> squarePhotoBase64Now(const QByteArray &imageBytes)
{
    QBuffer buffer;
    buffer.setData(imageBytes);
    QImageReader reader(&buffer);
    const QImage source = reader.read();
    if (source.isNull()) {
        return std::nullopt;
    }
    // The largest centred square: a 400 × 300 image gives side 300 at (50, 0). At 401 wide the
    // left edge is 50.5, which the floating-point rectangle keeps.
    const qreal side = std::min(source.width(), source.height());
    const QRectF square((source.width() - side) / 2.0, (source.height() - side) / 2.0, side, side);

    QImage photo(profilePhotoSide, profilePhotoSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and a picture with transparency would blend with
    // them.
    photo.fill(Qt::transparent);
    {
        // Lives in its own block so that painting has ended before the image is saved.
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(QRectF(0, 0, profilePhotoSide, profilePhotoSide), source, square);
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!photo.save(&out, "PNG") || png.isEmpty()) {
        return std::nullopt;
    }
    return QString::fromLatin1(png.toBase64());
}

QCoro::Task<std::optional<QString>> squarePhotoBase64(QByteArray imageBytes)
{
    co_return co_await QtConcurrent::run(squarePhotoBase64Now, std::move(imageBytes));
}

std::optional<QByteArray> readPhotoBytes(QIODevice &device)
{
    QByteArray bytes;
    if (!device.isSequential()) {
        if (device.size() > profilePhotoFileLimit) {
            return std::nullopt;
        }
        bytes.reserve(device.size());
    }
    // In pieces: one read of the whole limit would take its 20 MB at once, for any file. A file
    // of known size is asked for little more than its size, so a small picture does not take a
    // whole piece. A file that grows while it is read still stops one byte past the limit.
    constexpr qint64 piece = 64 * 1024;
    // A 100-byte file asks for 4096, a 10,000-byte one for 10,001 and a 1 MB one for 65,536 at a
    // time.
    const qint64 wanted = device.isSequential() ? piece : std::clamp(device.size() + 1, qint64{4096}, piece);
    while (bytes.size() <= profilePhotoFileLimit) {
        // The extra byte tells a file of exactly 20,971,520 bytes, which passes, from a longer
        // one.
        const QByteArray read = device.read(std::min(wanted, profilePhotoFileLimit + 1 - bytes.size()));
        if (read.isEmpty()) {
            break;
        }
        bytes += read;
    }
    if (bytes.size() > profilePhotoFileLimit) {
        return std::nullopt;
    }
    return bytes;
}

namespace {

PhotoChoice readAndDecodePhoto(const QString &path, const PhotoDecoder &decode)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A default PhotoChoice is unusable, the same answer as for bytes the decoder refuses.
        return {};
    }
    const std::optional<QByteArray> bytes = readPhotoBytes(file);
    if (!bytes) {
        return PhotoChoice{PhotoChoice::Outcome::tooLarge, {}};
    }
    std::optional<QString> photo = decode(*bytes);
    if (!photo) {
        return {};
    }
    return PhotoChoice{PhotoChoice::Outcome::photo, std::move(*photo)};
}

}  // namespace

QCoro::Task<PhotoChoice> photoFromFile(QString path, PhotoDecoder decode)
{
    co_return co_await QtConcurrent::run(readAndDecodePhoto, std::move(path), std::move(decode));
}

QByteArray PhotoCache::bytes(const QString &base64)
{
    // Checked before the lookup: the 21st photo is still stored, and the call after it empties the
    // cache even if its photo was there.
    if (_decoded.size() > limit) {
        _decoded.clear();
    }
    if (const auto found = _decoded.constFind(base64); found != _decoded.constEnd()) {
        return found.value();
    }
    // By default Qt skips characters that are not base64, so damaged text would decode to wrong
    // bytes; this option makes it fail. The insert comes after the check, so bad text is not
    // cached.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        throw FormatError(QStringLiteral("Foto em base64 inválida."));
    }
    _decoded.insert(base64, *decoded);
    return *decoded;
}

}  // namespace vorlek::ui
