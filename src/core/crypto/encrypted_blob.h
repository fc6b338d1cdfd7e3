#pragma once

#include "core/crypto/secret_key.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>

namespace vorlek::crypto {

// The password-protected container of backups and cloud copies:
//   "TVB1" | iterations (u32, big-endian) | salt (16) | nonce (12) | tag (16) | ciphertext
// The caller derives the key from the password with the header's salt and iteration count.
class EncryptedBlob {
public:
    static constexpr qsizetype headerSize = 52;
    static constexpr qsizetype saltSize = 16;
    static constexpr quint32 minIterations = 1000;
    static constexpr quint32 maxIterations = 10000000;

    struct Header {
        quint32 iterations = 0;
        QByteArray salt;
    };

    // Refuses (std::invalid_argument) a salt of another length than 16 bytes or an iteration
    // count outside the range readHeader accepts: such a container could never be opened.
    static QCoro::Task<QByteArray> seal(quint32 iterations, SecretKey key, QByteArray plain, QByteArray salt);
    // WrongSecretException when the tag does not verify; FormatError for a damaged header.
    static QCoro::Task<QByteArray> open(QByteArray container, SecretKey key);
    // FormatError "Arquivo criptografado inválido" for a short container, another magic or an
    // iteration count out of range.
    static Header readHeader(QByteArrayView container);

    // Seals where the bytes lie: `container` holds headerSize bytes of room followed by the
    // plaintext, and becomes the container (the plaintext encrypted in place, the header written
    // into the room), so a large document is never copied. The same refusals as seal, before
    // anything is touched; std::invalid_argument too for a buffer shorter than the header.
    static void sealInPlace(quint32 iterations, const SecretKey &key, QByteArrayView salt, QByteArray &container);

    // The same as seal and open, on the calling thread.
    static QByteArray sealNow(quint32 iterations, const SecretKey &key, QByteArrayView plain, QByteArrayView salt);
    static QByteArray openNow(QByteArrayView container, const SecretKey &key);
};

}  // namespace vorlek::crypto
