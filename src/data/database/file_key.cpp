#include "data/database/file_key.h"

#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <sqlite3.h>

namespace vorlek {

namespace {

constexpr int saltBytes = 16;
constexpr int pageKeyBytes = 32;
// The library's default cipher (ChaCha20-Poly1305) and its derivation.
constexpr int derivationRounds = 64007;

// The file's first bytes hold the cipher's salt; a file that is absent, empty or plain has none.
QByteArray saltOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray salt = file.read(saltBytes);
    if (salt.size() != saltBytes || salt == QByteArrayView("SQLite format 3\0", saltBytes)) {
        return {};
    }
    return salt;
}

// The key text's bytes, as "PRAGMA hexkey" hands them to the derivation.
crypto::SecretBytes keyBytes(QByteArrayView hexKey)
{
    return crypto::SecretBytes(QByteArray::fromHex(QByteArray::fromRawData(hexKey.data(), hexKey.size())));
}

crypto::SecretBytes derivePageKey(QByteArrayView hexKey, const QByteArray &salt)
{
    const crypto::SecretBytes password = keyBytes(hexKey);
    QByteArray raw(4 + pageKeyBytes, '\0');
    memcpy(raw.data(), "raw:", 4);
    const int ok = PKCS5_PBKDF2_HMAC(password.bytes().constData(), static_cast<int>(password.size()),
                                     reinterpret_cast<const unsigned char *>(salt.constData()), saltBytes,
                                     derivationRounds, EVP_sha256(), pageKeyBytes,
                                     reinterpret_cast<unsigned char *>(raw.data() + 4));
    crypto::SecretBytes derived(std::move(raw));
    if (ok != 1) {
        return {};
    }
    return derived;
}

}  // namespace

FileKey::FileKey(const QString &path, QByteArrayView hexKey) : _hexPragma(crypto::hexKeyPragma(hexKey))
{
    const QByteArray salt = saltOf(path);
    if (!salt.isEmpty()) {
        _derived = derivePageKey(hexKey, salt);
    }
}

FileKey FileKey::duplicate() const
{
    FileKey copy;
    copy._hexPragma = crypto::SecretBytes(_hexPragma.copy());
    copy._derived = crypto::SecretBytes(_derived.copy());
    return copy;
}

bool FileKey::apply(sqlite3 *handle) const
{
    if (_hexPragma.isEmpty()) {
        return false;
    }
    if (isDerived()) {
        return sqlite3_key_v2(handle, "main", _derived.bytes().constData(), static_cast<int>(_derived.size()))
            == SQLITE_OK;
    }
    // Straight through sqlite3_exec, so that the key text never reaches a statement cache.
    return sqlite3_exec(handle, _hexPragma.bytes().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace vorlek
