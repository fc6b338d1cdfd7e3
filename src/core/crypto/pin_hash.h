#pragma once

#include <QCoroTask>
#include <QString>

namespace vorlek::crypto {

// The stored form of a PIN: "pbkdf2-sha256$<iterations>$<base64 salt>$<base64 key>".
class PinHash {
public:
    static constexpr quint32 iterations = 120000;

    // A new hash with a fresh 16-byte salt; the derivation runs on a background worker.
    static QCoro::Task<QString> create(QString pin);

    // False for another scheme or field count; a FormatError for this scheme with an
    // unreadable count or base64 field. The count is taken from the text.
    static QCoro::Task<bool> verify(QString pin, QString hashText);
};

}  // namespace vorlek::crypto
