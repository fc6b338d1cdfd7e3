#include "core/crypto/encrypted_blob.h"

#include "core/crypto/aes_gcm.h"
#include "core/crypto/random_bytes.h"
#include "core/errors.h"

#include <QtEndian>

#include <stdexcept>

namespace vorlek::crypto {

namespace {

constexpr char magic[] = "TVB1";
constexpr qsizetype magicSize = 4;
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

}  // namespace

EncryptedBlob::Header EncryptedBlob::readHeader(QByteArrayView container)
{
    if (container.size() < headerSize || !startsWithMagic(container)) {
        throw invalidContainer();
    }
    const quint32 iterations = qFromBigEndian<quint32>(container.data() + iterationsOffset);
    if (!iterationsInRange(iterations)) {
        throw invalidContainer();
    }
    return Header{iterations, container.sliced(saltOffset, saltSize).toByteArray()};
}

QByteArray EncryptedBlob::sealNow(quint32 iterations, const SecretKey &key, QByteArrayView plain, QByteArrayView salt)
{
    if (salt.size() != saltSize || !iterationsInRange(iterations)) {
        throw std::invalid_argument("a container needs a 16-byte salt and 1000 to 10000000 iterations");
    }
    const QByteArray nonce = randomBytes(AesGcm::nonceSize);
    const AesGcm::Sealed sealed = AesGcm::encrypt(key, nonce, plain);

    QByteArray container;
    container.reserve(headerSize + plain.size());
    container.append(magic, magicSize);
    char count[4];
    qToBigEndian(iterations, count);
    container.append(count, sizeof count);
    container.append(salt);
    container.append(nonce);
    container.append(sealed.tag);
    container.append(sealed.ciphertext);
    return container;
}

QByteArray EncryptedBlob::openNow(QByteArrayView container, const SecretKey &key)
{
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
