#pragma once

#include "core/crypto/secret_bytes.h"

#include <QByteArrayView>
#include <QString>

struct sqlite3;

namespace vorlek {

// How a connection keys the profile's file. SQLite3 Multiple Ciphers turns the key into the
// pages' key with 64,007 rounds of PBKDF2-HMAC-SHA-256 over the salt in the file's first 16
// bytes, on every connection. For a file that exists, that derivation is done here, once and by
// OpenSSL (faster than the library's own), and each connection is keyed with its result.
class FileKey {
public:
    // Derives the pages' key of the file at `path` when it has a salt to read; otherwise (a new
    // or empty file) connections are keyed with the key text, as the file is created.
    FileKey(const QString &path, QByteArrayView hexKey);

    // Keys `handle`, freshly opened on the file. False if SQLite refused the key; whether the
    // key fits shows only at the first read.
    bool apply(sqlite3 *handle) const;

    // Whether `apply` keys with the derived key. A file whose cipher is not the library's default
    // does not read with it: it must be keyed again with the key text.
    bool isDerived() const { return !_derived.isEmpty(); }
    // Falls back to the key text from now on.
    void forgetDerived() { _derived = crypto::SecretBytes(); }

    // No key: keys nothing until given one.
    FileKey() = default;
    // An independent copy, for a connection on another thread.
    FileKey duplicate() const;

    FileKey(FileKey &&) noexcept = default;
    FileKey &operator=(FileKey &&) noexcept = default;

private:
    crypto::SecretBytes _hexPragma;
    // "raw:" and the 32 bytes of the pages' key, as sqlite3_key takes a key it should not derive.
    crypto::SecretBytes _derived;
};

}  // namespace vorlek
