#pragma once

#include "core/crypto/encrypted_blob.h"
#include "core/crypto/secret_key.h"
#include "data/backup/backup_data.h"
#include "data/backup/row_checks.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vorlek {

// A backup document written behind room for the container header, so that it is sealed where it
// lies: the plaintext is encrypted in place and the header filled in front, and a large document
// is never copied. Move-only, since a second holder of the buffer would make sealing copy it.
class UnsealedBackup {
public:
    static constexpr qsizetype roomInFront = crypto::EncryptedBlob::headerSize;

    // Empty; there because task results must be default-constructible.
    UnsealedBackup() = default;
    // buffer: roomInFront bytes of any content, then the document; leftOut: the rows of the
    // profile that the document does not hold because its restore would refuse them.
    UnsealedBackup(QByteArray buffer, QString profileName, row_checks::LeftOutRows leftOut = {});
    static UnsealedBackup of(const BackupData &data);

    UnsealedBackup(UnsealedBackup &&) noexcept = default;
    UnsealedBackup &operator=(UnsealedBackup &&) noexcept = default;
    UnsealedBackup(const UnsealedBackup &) = delete;
    UnsealedBackup &operator=(const UnsealedBackup &) = delete;

    // The plaintext, as readBackupDocument reads it.
    QByteArrayView document() const;
    const QString &profileName() const { return _profileName; }
    const row_checks::LeftOutRows &leftOut() const { return _leftOut; }

    // The sealed container; the plaintext is gone. std::invalid_argument for a salt or an
    // iteration count that EncryptedBlob refuses, before anything is touched.
    QByteArray seal(const crypto::SecretKey &key, QByteArrayView salt, quint32 iterations) &&;

private:
    QByteArray _buffer;
    QString _profileName;
    row_checks::LeftOutRows _leftOut;
};

}  // namespace vorlek
