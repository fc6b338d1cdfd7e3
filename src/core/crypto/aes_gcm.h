#pragma once

#include "core/crypto/secret_key.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <optional>

namespace vorlek::crypto {

// AES-256-GCM with a 12-byte nonce, a 16-byte tag and no associated data.
class AesGcm {
public:
    static constexpr qsizetype nonceSize = 12;
    static constexpr qsizetype tagSize = 16;

    struct Sealed {
        QByteArray ciphertext;
        QByteArray tag;
    };

    using Tag = std::array<char, tagSize>;

    static Sealed encrypt(const SecretKey &key, QByteArrayView nonce, QByteArrayView plain);
    // Encrypts size bytes where they lie (GCM writes each block's output over its input), so a
    // large plaintext needs no second buffer; returns the tag.
    static Tag encryptInPlace(const SecretKey &key, QByteArrayView nonce, char *data, qsizetype size);
    // None when the tag does not verify: a wrong key or altered bytes.
    static std::optional<QByteArray> decrypt(const SecretKey &key, QByteArrayView nonce, QByteArrayView ciphertext,
                                             QByteArrayView tag);
};

}  // namespace vorlek::crypto
