/*
 * Wipes secrets held in Qt and standard strings, and builds secret texts in buffers that are wiped
 * in turn. takeLatin1, secretHex and hexKeyPragma each fill one array sized up front and move it
 * into a SecretBytes, whose destructor calls wipe.
 */
#include "core/crypto/secret_bytes.h"

#include <openssl/crypto.h>

#include <utility>

namespace vorlek::crypto {

namespace {

// The whole allocation, not only the used part: a shorter value may have replaced a longer one.
template<typename Buffer>
void cleanseDetached(Buffer &buffer, size_t unitSize)
{
    if (buffer.capacity() > 0 && buffer.isDetached()) {
        OPENSSL_cleanse(buffer.data(), static_cast<size_t>(buffer.capacity()) * unitSize);
    }
}

}  // namespace

void wipe(QByteArray &bytes)
{
    cleanseDetached(bytes, 1);
    bytes = QByteArray();
}

void wipe(QString &text)
{
    cleanseDetached(text, sizeof(QChar));
    text = QString();
}

void wipe(std::string &text)
{
    if (text.capacity() > 0) {
        OPENSSL_cleanse(text.data(), text.capacity());
    }
    text.clear();
    text.shrink_to_fit();
}

SecretBytes &SecretBytes::operator=(SecretBytes &&other) noexcept
{
    if (this != &other) {
        // The old secret is wiped before its buffer is let go; without the self-test above, a
        // self-move would wipe the value being kept.
        wipe(_bytes);
        _bytes = std::exchange(other._bytes, QByteArray());
    }
    return *this;
}

SecretBytes SecretBytes::takeLatin1(QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        // U+00E9 becomes the byte 0xe9, while U+20AC does not fit and becomes '?'.
        bytes[i] = unit <= 0xff ? static_cast<char>(unit) : '?';
    }
    wipe(text);
    return SecretBytes(std::move(bytes));
}

SecretBytes secretHex(QByteArrayView bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    QByteArray hex(bytes.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // The high half comes first: 0x3f gives '3' and then 'f'.
        hex[2 * i] = digits[byte >> 4];
        hex[2 * i + 1] = digits[byte & 0x0f];
    }
    return SecretBytes(std::move(hex));
}

SecretBytes hexKeyPragma(QByteArrayView hexKey)
{
    static constexpr QByteArrayView head("PRAGMA hexkey = '");
    static constexpr QByteArrayView tail("';");
    QByteArray pragma;
    // For a 64-digit key this is 17 + 64 + 2 = 83 bytes, enough that no append reallocates.
    pragma.reserve(head.size() + hexKey.size() + tail.size());
    pragma.append(head).append(hexKey).append(tail);
    return SecretBytes(std::move(pragma));
}

}  // namespace vorlek::crypto
