/*
 * Packs encrypted data and what is needed to open it, apart from the key, into one container.
 * Sealing goes through sealInPlace, which encrypts the bytes behind the header room and then fills
 * in the header; sealNow first builds such a buffer from a separate plaintext. Opening runs
 * readHeader before it slices the container, so a malformed header and a tag that does not verify
 * surface as different exceptions.
 */
#include "core/crypto/encrypted_blob.h"

#include "core/crypto/aes_gcm.h"
#include "core/crypto/random_bytes.h"
#include "core/errors.h"

#include <QtEndian>

#include <cstring>
#include <stdexcept>

namespace vorlek::crypto {

namespace {

// The array holds five bytes with its terminator; only the first magicSize of them belong to the
// format.
constexpr char magic[] = "TVB1";
constexpr qsizetype magicSize = 4;
// Each offset is the previous one plus its field's size: 4 + 4 = 8, 8 + 16 = 24, 24 + 12 = 36, and
// 36 + 16 = 52 is headerSize.
constexpr qsizetype iterationsOffset = 4;
constexpr qsizetype saltOffset = 8;
constexpr qsizetype nonceOffset = 24;
constexpr qsizetype tagOffset = 36;

FormatError invalidContainer()
{
    return FormatError(QStringLiteral("Arquivo criptografado inválido"));
}

bool startsWithMagic(QByteArrayView container)
{
    unsigned char difference = 0;
    for (qsizetype i = 0; i < magicSize; ++i) {
        difference |= static_cast<unsigned char>(container[i] ^ magic[i]);
    }
    return difference == 0;
}

bool iterationsInRange(quint32 iterations)
{
    return iterations >= EncryptedBlob::minIterations && iterations <= EncryptedBlob::maxIterations;
}

// Such a container could never be opened.
void checkSealParameters(quint32 iterations, QByteArrayView salt)
{
    if (salt.size() != EncryptedBlob::saltSize || !iterationsInRange(iterations)) {
        throw std::invalid_argument("a container needs a 16-byte salt and 1000 to 10000000 iterations");
    }
}

}  // namespace

EncryptedBlob::Header EncryptedBlob::readHeader(QByteArrayView container)
{
    // The size test has to come first, since startsWithMagic reads four bytes without checking.
    if (container.size() < headerSize || !startsWithMagic(container)) {
        throw invalidContainer();
    }
    const quint32 iterations = qFromBigEndian<quint32>(container.data() + iterationsOffset);
    if (!iterationsInRange(iterations)) {
        throw invalidContainer();
    }
    return Header{iterations, container.sliced(saltOffset, saltSize).toByteArray()};
}

void EncryptedBlob::sealInPlace(quint32 iterations, const SecretKey &key, QByteArrayView salt, QByteArray &container)
{
    checkSealParameters(iterations, salt);
    if (container.size() < headerSize) {
        throw std::invalid_argument("a container to seal in place needs room for its header");
    }
    // A new nonce for every seal: GCM loses its protection if a nonce is used twice with the same
    // key.
    const QByteArray nonce = randomBytes(AesGcm::nonceSize);
    char *bytes = container.data();
    const AesGcm::Tag tag = AesGcm::encryptInPlace(key, nonce, bytes + headerSize, container.size() - headerSize);
    std::memcpy(bytes, magic, magicSize);
    qToBigEndian(iterations, bytes + iterationsOffset);
    std::memcpy(bytes + saltOffset, salt.data(), saltSize);
    std::memcpy(bytes + nonceOffset, nonce.constData(), AesGcm::nonceSize);
    std::memcpy(bytes + tagOffset, tag.data(), AesGcm::tagSize);
}

QByteArray EncryptedBlob::sealNow(quint32 iterations, const SecretKey &key, QByteArrayView plain, QByteArrayView salt)
{
    checkSealParameters(iterations, salt);
    QByteArray container(headerSize + plain.size(), Qt::Uninitialized);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!plain.isEmpty()) {
        std::memcpy(container.data() + headerSize, plain.data(), static_cast<std::size_t>(plain.size()));
    }
    sealInPlace(iterations, key, salt, container);
    return container;
}

QByteArray EncryptedBlob::openNow(QByteArrayView container, const SecretKey &key)
{
    // Called for its checks alone: at least 52 bytes are then present, so none of the slices below
    // can run past the end.
    readHeader(container);
    std::optional<QByteArray> plain =
        AesGcm::decrypt(key, container.sliced(nonceOffset, AesGcm::nonceSize),
                        container.sliced(headerSize), container.sliced(tagOffset, AesGcm::tagSize));
    if (!plain) {
        throw WrongSecretException();
    }
    return *std::move(plain);
}

QCoro::Task<QByteArray> EncryptedBlob::seal(quint32 iterations, SecretKey key, QByteArray plain, QByteArray salt)
{
    co_return sealNow(iterations, key, plain, salt);
}

QCoro::Task<QByteArray> EncryptedBlob::open(QByteArray container, SecretKey key)
{
    co_return openNow(container, key);
}

}  // namespace vorlek::crypto
