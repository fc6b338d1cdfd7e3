/*
 * Creates and checks stored PIN hashes. create derives a key from the PIN and a random salt and
 * writes scheme, count, salt and key into one text; verify parses that text, derives again with
 * its salt and count, and compares the results. Since the count travels with the hash, a change to
 * the iterations constant leaves hashes already stored verifiable.
 */
#include "core/crypto/pin_hash.h"

#include "core/crypto/byte_text.h"
#include "core/crypto/key_derivation.h"
#include "core/crypto/random_bytes.h"
#include "core/errors.h"

#include <QStringList>

#include <limits>
#include <optional>

namespace vorlek::crypto {

namespace {

const QString scheme = QStringLiteral("pbkdf2-sha256");
constexpr qsizetype saltSize = 16;

struct ParsedHash {
    quint32 iterations = 0;
    QByteArray salt;
    QByteArray key;
};

FormatError unreadableHash()
{
    return FormatError(QStringLiteral("Hash de PIN inválido."));
}

QByteArray decodeBase64Field(const QString &field)
{
    const auto decoded = QByteArray::fromBase64Encoding(field.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !field.isSimpleText()) {
        throw unreadableHash();
    }
    return decoded.decoded;
}

// None for a text of another scheme; throws for this scheme with unreadable fields.
std::optional<ParsedHash> parse(const QString &text)
{
    // Base64 has no '$', so a well-formed text splits into exactly four fields.
    const QStringList fields = text.split(u'$');
    if (fields.size() != 4 || fields[0] != scheme) {
        return std::nullopt;
    }
    bool ok = false;
    const uint iterations = fields[1].toUInt(&ok, 10);
    // deriveKey refuses the same counts, but with std::invalid_argument; testing here makes a bad
    // count a FormatError like the other unreadable fields.
    if (!ok || iterations == 0 || iterations > static_cast<uint>(std::numeric_limits<int>::max())) {
        throw unreadableHash();
    }
    return ParsedHash{iterations, decodeBase64Field(fields[2]), decodeBase64Field(fields[3])};
}

}  // namespace

QCoro::Task<QString> PinHash::create(QString pin)
{
    const QByteArray salt = randomBytes(saltSize);
    const SecretKey key = co_await deriveKey(pin, salt, iterations);
    co_return scheme + u'$' + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$'
        + QString::fromLatin1(key.bytes().toByteArray().toBase64());
}

QCoro::Task<bool> PinHash::verify(QString pin, QString hashText)
{
    const std::optional<ParsedHash> parsed = parse(hashText);
    if (!parsed) {
        co_return false;
    }
    const SecretKey derived = co_await deriveKey(pin, parsed->salt, parsed->iterations);
    // A stored key of any length other than 32 bytes compares as unequal.
    co_return constantTimeEquals(derived.bytes(), parsed->key);
}

}  // namespace vorlek::crypto
