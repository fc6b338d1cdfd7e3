/*
 * Joins three steps into whole operations: turning backup data into a document, deriving a key
 * from a password, and sealing or opening the encrypted container. The password variants derive
 * the key from the salt and iteration count, then hand over to the steps that work with a ready
 * key.
 */
#include "data/backup/backup_container.h"

#include "core/crypto/encrypted_blob.h"
#include "core/crypto/key_derivation.h"
#include "core/crypto/random_bytes.h"
#include "core/errors.h"
#include "data/backup/backup_document.h"
#include "data/backup/backup_messages.h"

namespace vorlek {

BackupHeader readBackupHeader(QByteArrayView bytes)
{
    try {
        crypto::EncryptedBlob::Header header = crypto::EncryptedBlob::readHeader(bytes);
        return BackupHeader{header.iterations, std::move(header.salt)};
    } catch (const FormatError &) {
        // Translates the container's own error, so callers see a backup message for a foreign or
        // cut-off file.
        throw BackupException(backup_messages::notABackupFile());
    }
}

QCoro::Task<crypto::SecretKey> deriveBackupKey(QString password, QByteArray salt, quint32 iterations)
{
    co_return co_await crypto::deriveKey(std::move(password), std::move(salt), iterations);
}

QCoro::Task<QByteArray> sealBackup(UnsealedBackup backup, QString password)
{
    // The same salt derives the key and goes into the header, since opening the file needs it to
    // derive that key again.
    const QByteArray salt = crypto::randomBytes(backupSaltSize);
    const crypto::SecretKey key = co_await deriveBackupKey(std::move(password), salt, backupIterations);
    co_return std::move(backup).seal(key, salt, backupIterations);
}

QCoro::Task<QByteArray> encryptBackup(BackupData data, QString password)
{
    UnsealedBackup backup = UnsealedBackup::of(data);
    data = BackupData();  // the rows are no longer needed while the key is derived
    co_return co_await sealBackup(std::move(backup), std::move(password));
}

QCoro::Task<QByteArray> encryptBackupWithKey(BackupData data, crypto::SecretKey key, QByteArray salt, quint32 iterations)
{
    co_return UnsealedBackup::of(data).seal(key, salt, iterations);
}

QCoro::Task<BackupData> decryptBackup(QByteArray bytes, QString password)
{
    BackupHeader header = readBackupHeader(bytes);
    crypto::SecretKey key = co_await deriveBackupKey(std::move(password), std::move(header.salt), header.iterations);
    co_return co_await decryptBackupWithKey(std::move(bytes), std::move(key));
}

QCoro::Task<BackupData> decryptBackupWithKey(QByteArray bytes, crypto::SecretKey key)
{
    // Called for its check alone, and the result is dropped: a caller that brings its own key also
    // gets the backup message for a foreign file.
    readBackupHeader(bytes);
    const QByteArray plaintext = co_await crypto::EncryptedBlob::open(std::move(bytes), std::move(key));
    co_return readBackupDocument(plaintext);
}

}  // namespace vorlek
