#pragma once

#include "core/crypto/secret_key.h"
#include "data/backup/backup_data.h"
#include "data/backup/unsealed_backup.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QString>

namespace vorlek {

// Sealing a backup document into the password container and opening it again. Every failure
// is a BackupException with its fixed message, or WrongSecretException for a wrong password,
// a wrong key or altered bytes.

// Every file sealed with a password gets a fresh salt and this many iterations; files with
// other counts (within the container's range) still open.
inline constexpr quint32 backupIterations = 600000;
inline constexpr qsizetype backupSaltSize = 16;

struct BackupHeader {
    quint32 iterations = 0;
    QByteArray salt;
};

// BackupException "Este arquivo não é um backup do Vorlek (.fbak)." unless the bytes start with
// a valid container header.
BackupHeader readBackupHeader(QByteArrayView bytes);

// The container key of a password, derived on a background worker.
QCoro::Task<crypto::SecretKey> deriveBackupKey(QString password, QByteArray salt, quint32 iterations);

// Seals with a fresh salt and a key derived from the password.
QCoro::Task<QByteArray> sealBackup(UnsealedBackup backup, QString password);
QCoro::Task<QByteArray> encryptBackup(BackupData data, QString password);
// With a key derived earlier; the salt and count only go into the header.
QCoro::Task<QByteArray> encryptBackupWithKey(BackupData data, crypto::SecretKey key, QByteArray salt, quint32 iterations);

// Reads the header first, so that a file that is no backup fails before any key is derived.
QCoro::Task<BackupData> decryptBackup(QByteArray bytes, QString password);
QCoro::Task<BackupData> decryptBackupWithKey(QByteArray bytes, crypto::SecretKey key);

}  // namespace vorlek
