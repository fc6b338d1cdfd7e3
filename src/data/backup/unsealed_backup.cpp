/*
 * Keeps a document and the header room before it in one buffer until sealing, which consumes the
 * object and hands that buffer out as the container.
 */
#include "data/backup/unsealed_backup.h"

#include "data/backup/backup_writer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vorlek {

UnsealedBackup::UnsealedBackup(QByteArray buffer, QString profileName, row_checks::LeftOutRows leftOut)
    : _buffer(std::move(buffer)), _profileName(std::move(profileName)), _leftOut(leftOut)
{
    if (_buffer.size() < roomInFront) {
        throw std::invalid_argument("an unsealed backup needs room for the container header");
    }
}

UnsealedBackup UnsealedBackup::of(const BackupData &data)
{
    return UnsealedBackup(writeBackupDocument(data, roomInFront), data.profileName());
}

QByteArrayView UnsealedBackup::document() const
{
    // The offset is capped because a default-constructed or sealed object has an empty buffer: it
    // gives an empty view instead of a slice past the end.
    return QByteArrayView(_buffer).sliced(std::min(roomInFront, _buffer.size()));
}

QByteArray UnsealedBackup::seal(const crypto::SecretKey &key, QByteArrayView salt, quint32 iterations) &&
{
    // Checked again here, since default construction bypasses the constructor's check.
    if (_buffer.size() < roomInFront) {
        throw std::invalid_argument("an empty unsealed backup cannot be sealed");
    }
    crypto::EncryptedBlob::sealInPlace(iterations, key, salt, _buffer);
    // Reached only when sealing did not throw, so a refused salt leaves the name in place.
    _profileName.clear();
    return std::exchange(_buffer, QByteArray());
}

}  // namespace vorlek
