/*
 * Encrypts and decrypts with AES-256-GCM through OpenSSL's EVP interface. Each operation opens its
 * own context with startContext, sends the data through transformInto, and then deals with the
 * tag: encryption reads it out after the final step, decryption hands in the expected one before
 * it. Failed library steps throw, while a tag that does not verify makes decrypt return an empty
 * result.
 */
#include "core/crypto/aes_gcm.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace vorlek::crypto {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// EVP takes int lengths; larger inputs go through in slices.
constexpr qsizetype sliceSize = qsizetype(1) << 30;

// EVP calls signal failure with 0 or a negative number, so only exactly 1 passes.
void require(int result, const char *step)
{
    if (result != 1) {
        throw std::runtime_error(std::string("AES-GCM: ") + step + " failed");
    }
}

const unsigned char *bytesOf(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char *>(view.data());
}

void checkNonce(QByteArrayView nonce)
{
    if (nonce.size() != AesGcm::nonceSize) {
        throw std::invalid_argument("AES-GCM takes a 12-byte nonce");
    }
}

CipherContext startContext(const SecretKey &key, QByteArrayView nonce, bool encrypting)
{
    checkNonce(nonce);
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) {
        throw std::runtime_error("AES-GCM: no cipher context");
    }
    // The cipher comes first, because the nonce length can only be set on a context that has one,
    // and that length must stand before the nonce is read.
    require(EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypting ? 1 : 0),
            "init");
    require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, AesGcm::nonceSize, nullptr), "nonce length");
    // The -1 keeps the direction chosen in the first call.
    require(EVP_CipherInit_ex(context.get(), nullptr, nullptr, key.data(), bytesOf(nonce), -1), "key");
    return context;
}

// Runs size bytes through the context into an output of the same length; output may be the
// input itself.
void transformInto(EVP_CIPHER_CTX *context, const char *input, qsizetype size, char *output)
{
    auto *out = reinterpret_cast<unsigned char *>(output);
    const auto *in = reinterpret_cast<const unsigned char *>(input);
    // GCM gives out as many bytes as it takes in, so one offset serves both buffers. An input of
    // 2.5 GiB goes in as slices of 1, 1 and 0.5 GiB; an empty one makes no call.
    for (qsizetype offset = 0; offset < size; offset += sliceSize) {
        const int length = static_cast<int>(std::min(sliceSize, size - offset));
        int written = 0;
        require(EVP_CipherUpdate(context, out + offset, &written, in + offset, length), "update");
    }
}

QByteArray transform(EVP_CIPHER_CTX *context, QByteArrayView input)
{
    QByteArray output(input.size(), Qt::Uninitialized);
    transformInto(context, input.data(), input.size(), output.data());
    return output;
}

void finishEncryption(EVP_CIPHER_CTX *context, char *tag)
{
    int written = 0;
    // GCM has no padding block to write, hence the null output; the tag can be read only once this
    // step is done.
    require(EVP_EncryptFinal_ex(context, nullptr, &written), "final");
    require(EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, AesGcm::tagSize, tag), "tag");
}

}  // namespace

AesGcm::Sealed AesGcm::encrypt(const SecretKey &key, QByteArrayView nonce, QByteArrayView plain)
{
    const CipherContext context = startContext(key, nonce, true);
    Sealed sealed{transform(context.get(), plain), QByteArray(tagSize, Qt::Uninitialized)};
    finishEncryption(context.get(), sealed.tag.data());
    return sealed;
}

AesGcm::Tag AesGcm::encryptInPlace(const SecretKey &key, QByteArrayView nonce, char *data, qsizetype size)
{
    const CipherContext context = startContext(key, nonce, true);
    transformInto(context.get(), data, size, data);
    Tag tag{};
    finishEncryption(context.get(), tag.data());
    return tag;
}

std::optional<QByteArray> AesGcm::decrypt(const SecretKey &key, QByteArrayView nonce, QByteArrayView ciphertext,
                                          QByteArrayView tag)
{
    if (tag.size() != tagSize) {
        throw std::invalid_argument("AES-GCM takes a 16-byte tag");
    }
    const CipherContext context = startContext(key, nonce, false);
    QByteArray plain = transform(context.get(), ciphertext);
    QByteArray expectedTag = tag.toByteArray();
    require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagSize, expectedTag.data()), "tag");
    int written = 0;
    // The bytes in plain are unverified until this step compares the tags, so they must not leave
    // the function before it.
    if (EVP_DecryptFinal_ex(context.get(), nullptr, &written) != 1) {
        return std::nullopt;
    }
    return plain;
}

}  // namespace vorlek::crypto
