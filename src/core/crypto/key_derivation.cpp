/*
 * Derives keys from passwords with PBKDF2. deriveKey runs deriveKeyNow on a worker, which encodes
 * the text as UTF-8 and passes it to deriveKeyFromBytesNow; a refusal travels back as an empty
 * optional and becomes an exception only in deriveKey.
 */
#include "core/crypto/key_derivation.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <limits>
#include <stdexcept>

namespace vorlek::crypto {

std::optional<SecretKey> deriveKeyFromBytesNow(QByteArrayView password, const QByteArray &salt, quint32 iterations)
{
    // OpenSSL takes the count and both lengths as int, so larger values are turned away before the
    // casts could change them.
    if (iterations == 0 || iterations > static_cast<quint32>(std::numeric_limits<int>::max())
        || salt.size() > std::numeric_limits<int>::max() || password.size() > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    SecretKeyBuilder builder;
    const int ok = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                                     reinterpret_cast<const unsigned char *>(salt.constData()),
                                     static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                                     SecretKey::size, builder.data());
    if (ok != 1) {
        return std::nullopt;
    }
    return builder.take();
}

std::optional<SecretKey> deriveKeyNow(const QString &password, const QByteArray &salt, quint32 iterations)
{
    QByteArray utf8 = password.toUtf8();
    std::optional<SecretKey> key = deriveKeyFromBytesNow(utf8, salt, iterations);
    // Runs whether or not a key came out, so this UTF-8 copy of the password is wiped on refusal
    // too.
    OPENSSL_cleanse(utf8.data(), static_cast<size_t>(utf8.size()));
    return key;
}

QCoro::Task<SecretKey> deriveKey(QString password, QByteArray salt, quint32 iterations)
{
    std::optional<SecretKey> key = co_await QtConcurrent::run(deriveKeyNow, password, salt, iterations);
    if (!key) {
        throw std::invalid_argument("the key derivation refused its parameters");
    }
    co_return *key;
}

}  // namespace vorlek::crypto
