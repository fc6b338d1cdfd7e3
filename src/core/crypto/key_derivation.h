#pragma once

#include "core/crypto/secret_key.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace vorlek::crypto {

// PBKDF2 with HMAC-SHA-256 over the UTF-8 password, 32 bytes out. Runs on a background worker.
QCoro::Task<SecretKey> deriveKey(QString password, QByteArray salt, quint32 iterations);

// The same derivation on the calling thread, for code that already runs on a worker.
// None when the library refuses the parameters (an iteration count of 0 or above INT_MAX).
std::optional<SecretKey> deriveKeyNow(const QString &password, const QByteArray &salt, quint32 iterations);
// The same over a password that is bytes, not text (a key's own bytes).
std::optional<SecretKey> deriveKeyFromBytesNow(QByteArrayView password, const QByteArray &salt, quint32 iterations);

}  // namespace vorlek::crypto
