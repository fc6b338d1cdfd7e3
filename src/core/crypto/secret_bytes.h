#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>

namespace vorlek::crypto {

// Overwrite a secret's buffer before it is released. Qt shares buffers between copies, so a
// buffer that another copy still holds is only let go here: wiping it would change that copy,
// and detaching first would only wipe a fresh duplicate. That holder wipes it in turn.
void wipe(QByteArray &bytes);
void wipe(QString &text);
void wipe(std::string &text);

// A secret in bytes (a database key in hexadecimal text, a decoded store), wiped when it goes.
// Move-only, so that the buffer has one owner; `copy` hands out an independent buffer for an
// API that keeps its own (the receiver wipes that one).
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(QByteArray bytes) : _bytes(std::move(bytes)) {}
    SecretBytes(SecretBytes &&other) noexcept : _bytes(std::exchange(other._bytes, QByteArray())) {}
    SecretBytes &operator=(SecretBytes &&other) noexcept;
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;
    ~SecretBytes() { wipe(_bytes); }

    // The Latin-1 bytes of a text secret; the text is wiped.
    static SecretBytes takeLatin1(QString &text);

    const QByteArray &bytes() const { return _bytes; }
    QByteArrayView view() const { return _bytes; }
    bool isEmpty() const { return _bytes.isEmpty(); }
    qsizetype size() const { return _bytes.size(); }
    QByteArray copy() const { return QByteArray(_bytes.constData(), _bytes.size()); }

private:
    QByteArray _bytes;
};

// Two lower-case hexadecimal digits per byte, written straight into a wiped buffer.
SecretBytes secretHex(QByteArrayView bytes);

// "PRAGMA hexkey = '<key>';" built in one buffer, so no partial copy of the key is left behind.
SecretBytes hexKeyPragma(QByteArrayView hexKey);

}  // namespace vorlek::crypto
