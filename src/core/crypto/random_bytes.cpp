/*
 * Fills a new byte array from OpenSSL's random generator, or throws rather than return bytes that
 * were never filled.
 */
#include "core/crypto/random_bytes.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace vorlek::crypto {

QByteArray randomBytes(qsizetype count)
{
    // RAND_bytes takes an int; a count of 0 is allowed and gives an empty array.
    if (count < 0 || count > std::numeric_limits<int>::max()) {
        throw std::invalid_argument("random byte count out of range");
    }
    QByteArray bytes(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the secure random generator failed");
    }
    return bytes;
}

}  // namespace vorlek::crypto
