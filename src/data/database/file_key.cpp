#include "data/database/file_key.h"

#include "core/crypto/key_derivation.h"

#include <QFile>

#include <sqlite3.h>

#include <cstring>
#include <optional>

namespace vorlek {

namespace {

constexpr int saltBytes = 16;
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

// "raw:" and the pages' key, as sqlite3_key_v2 takes a key that needs no derivation.
crypto::SecretBytes derivePageKey(QByteArrayView hexKey, const QByteArray &salt)
{
    const crypto::SecretBytes password = keyBytes(hexKey);
    const std::optional<crypto::SecretKey> key = crypto::deriveKeyFromBytesNow(password.bytes(), salt, derivationRounds);
    if (!key) {
        return {};
    }
    QByteArray raw(4 + crypto::SecretKey::size, '\0');
    memcpy(raw.data(), "raw:", 4);
    memcpy(raw.data() + 4, key->data(), static_cast<std::size_t>(crypto::SecretKey::size));
    return crypto::SecretBytes(std::move(raw));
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
