#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace vorlek::ui {

inline constexpr int profilePhotoSide = 192;
// A picture file past this size is refused from its size alone, before a byte of it is read: a
// photo drawn at 192 pixels needs nothing near it, and reading and decoding a huge file would
// hold a great deal of memory for nothing.
inline constexpr qint64 profilePhotoFileLimit = 20 * 1024 * 1024;

// The middle square of an image drawn at 192 × 192 as base64 PNG text; none when the bytes are
// no image the platform decodes. Decodes on a worker thread. Never throws.
QCoro::Task<std::optional<QString>> squarePhotoBase64(QByteArray imageBytes);
// The same work on the calling thread, which must not be the UI's.
std::optional<QString> squarePhotoBase64Now(const QByteArray &imageBytes);

// The whole content of an open picture file, or none when it passes profilePhotoFileLimit: a
// device that knows its size is refused before anything is read, any other is read to one byte
// past the limit at most.
std::optional<QByteArray> readPhotoBytes(QIODevice &device);

// What a chosen picture file gives as a profile photo.
struct PhotoChoice {
    enum class Outcome { photo, tooLarge, unusable };
    Outcome outcome = Outcome::unusable;
    QString base64;  // the photo, for Outcome::photo
};

using PhotoDecoder = std::function<std::optional<QString>(const QByteArray &imageBytes)>;

// The picture file at `path` as a profile photo, read and decoded by `decode` on a worker
// thread, so that a large picture never holds up the window. A file that cannot be read, or
// whose bytes `decode` refuses, is unusable. Never throws.
QCoro::Task<PhotoChoice> photoFromFile(QString path, PhotoDecoder decode = squarePhotoBase64Now);

// Decoded photos by their base64 text, so that avatars rebuilt often decode each photo once.
// Past 20 entries the next lookup starts over with an empty cache.
class PhotoCache {
public:
    static constexpr int limit = 20;

    // Throws FormatError when the text is not valid base64.
    QByteArray bytes(const QString &base64);
    int size() const { return static_cast<int>(_decoded.size()); }

private:
    QHash<QString, QByteArray> _decoded;
};

}  // namespace vorlek::ui
