/*
 * Copies 32 bytes into a key through SecretKeyBuilder, hands them out as a view or a copy, and
 * wipes them on destruction.
 */
#include "core/crypto/secret_key.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <stdexcept>

namespace vorlek::crypto {

SecretKey SecretKey::fromBytes(QByteArrayView bytes)
{
    if (bytes.size() != size) {
        throw std::invalid_argument("a secret key has exactly 32 bytes");
    }
    SecretKeyBuilder builder;
    std::copy_n(reinterpret_cast<const unsigned char *>(bytes.data()), size, builder.data());
    return builder.take();
}

SecretKey::~SecretKey()
{
    // Unlike a plain memset here, this call is not dropped by the optimiser as a dead store.
    OPENSSL_cleanse(_bytes.data(), _bytes.size());
}

QByteArrayView SecretKey::bytes() const
{
    return QByteArrayView(reinterpret_cast<const char *>(_bytes.data()), size);
}

QByteArray SecretKey::toByteArray() const
{
    return bytes().toByteArray();
}

}  // namespace vorlek::crypto
