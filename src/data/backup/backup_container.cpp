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
        throw BackupException(backup_messages::notABackupFile());
    }
}

QCoro::Task<crypto::SecretKey> deriveBackupKey(QString password, QByteArray salt, quint32 iterations)
{
    co_return co_await crypto::deriveKey(std::move(password), std::move(salt), iterations);
}

QCoro::Task<QByteArray> encryptBackup(BackupData data, QString password)
{
    QByteArray salt = crypto::randomBytes(backupSaltSize);
    crypto::SecretKey key = co_await deriveBackupKey(std::move(password), salt, backupIterations);
    co_return co_await encryptBackupWithKey(std::move(data), std::move(key), std::move(salt), backupIterations);
}

QCoro::Task<QByteArray> encryptBackupWithKey(BackupData data, crypto::SecretKey key, QByteArray salt, quint32 iterations)
{
    co_return co_await crypto::EncryptedBlob::seal(iterations, std::move(key), backupDocumentBytes(data), std::move(salt));
}

QCoro::Task<BackupData> decryptBackup(QByteArray bytes, QString password)
{
    BackupHeader header = readBackupHeader(bytes);
    crypto::SecretKey key = co_await deriveBackupKey(std::move(password), std::move(header.salt), header.iterations);
    co_return co_await decryptBackupWithKey(std::move(bytes), std::move(key));
}

QCoro::Task<BackupData> decryptBackupWithKey(QByteArray bytes, crypto::SecretKey key)
{
    readBackupHeader(bytes);
    const QByteArray plaintext = co_await crypto::EncryptedBlob::open(std::move(bytes), std::move(key));
    co_return readBackupDocument(plaintext);
}

}  // namespace vorlek
