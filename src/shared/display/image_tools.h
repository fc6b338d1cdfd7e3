#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

namespace vorlek::ui {

inline constexpr int profilePhotoSide = 192;

// The middle square of an image drawn at 192 × 192 as base64 PNG text; none when the bytes are
// no image the platform decodes. Never throws.
QCoro::Task<std::optional<QString>> squarePhotoBase64(QByteArray imageBytes);
// The same work, synchronously, for callers that already run off the UI's hot path.
std::optional<QString> squarePhotoBase64Now(const QByteArray &imageBytes);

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
