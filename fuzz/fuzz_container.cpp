// Container header and opening: any bytes give a header, a format error or a wrong secret.
#include "core/crypto/encrypted_blob.h"
#include "core/errors.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The seed corpus seals its valid containers under this key, so opening is reached too.
    static const vorlek::crypto::SecretKey key = vorlek::crypto::SecretKey::fromBytes(QByteArray(32, '\x42'));
    try {
        const auto header = vorlek::crypto::EncryptedBlob::readHeader(bytes);
        if (header.iterations < vorlek::crypto::EncryptedBlob::minIterations || header.salt.size() != 16) {
            __builtin_trap();
        }
        vorlek::crypto::EncryptedBlob::openNow(bytes, key);
    } catch (const vorlek::FormatError &) {
    } catch (const vorlek::WrongSecretException &) {
    }
    return 0;
}
