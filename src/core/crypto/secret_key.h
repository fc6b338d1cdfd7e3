#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>

namespace vorlek::crypto {

// A 256-bit key. Its bytes are wiped when the object goes, so a key never outlives its use
// in freed memory.
class SecretKey {
public:
    static constexpr qsizetype size = 32;

    // Refuses any other length than 32 bytes (std::invalid_argument).
    static SecretKey fromBytes(QByteArrayView bytes);

    // All zero; only there because task results must be default-constructible.
    SecretKey() = default;
    SecretKey(const SecretKey &other) = default;
    SecretKey &operator=(const SecretKey &other) = default;
    ~SecretKey();

    const unsigned char *data() const { return _bytes.data(); }
    QByteArrayView bytes() const;
    // A plain copy for callers that store the key (the caller wipes it).
    QByteArray toByteArray() const;

private:
    friend class SecretKeyBuilder;

    std::array<unsigned char, size> _bytes{};
};

// Fills a key in place, so that derived bytes are never copied through a temporary buffer.
class SecretKeyBuilder {
public:
    unsigned char *data() { return _key._bytes.data(); }
    SecretKey take() const { return _key; }

private:
    SecretKey _key;
};

}  // namespace vorlek::crypto
