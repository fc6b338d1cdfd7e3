/*
 * Registers three commands: one prints the hash of a PIN, the other two turn a file into a
 * password-protected container and back. Sealing derives a key from the password and a new salt,
 * then passes that salt and the iteration count on with the container; unsealing reads both from
 * the header, so the password is the one thing the user must bring again. Input and output are
 * held in memory whole, and the output file is touched after the crypto step has succeeded.
 */
#include "commands.h"

#include "core/crypto/encrypted_blob.h"
#include "core/crypto/key_derivation.h"
#include "core/crypto/pin_hash.h"
#include "core/crypto/random_bytes.h"
#include "core/errors.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace vorlek::dev {

namespace {

// The cost of a backup container's key.
constexpr quint32 containerIterations = 600000;
// Unseal's exit codes tell a wrong password (2) from a malformed container (3); other errors leave
// the command as exceptions.
constexpr int wrongPasswordExit = 2;
constexpr int damagedContainerExit = 3;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw StateError(QStringLiteral("Não foi possível ler ") + path);
    }
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed open,
    // short write or failed commit leaves an earlier file at this path as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw StateError(QStringLiteral("Não foi possível gravar ") + path);
    }
}

QCoro::Task<int> pinHashCommand(Options options)
{
    const QString hash = co_await crypto::PinHash::create(requiredOption(options, QStringLiteral("pin")));
    QTextStream(stdout) << hash << Qt::endl;
    co_return 0;
}

QCoro::Task<int> sealCommand(Options options)
{
    const QString password = requiredOption(options, QStringLiteral("password"));
    const QByteArray plain = readFile(requiredOption(options, QStringLiteral("in")));
    const QByteArray salt = crypto::randomBytes(crypto::EncryptedBlob::saltSize);
    const crypto::SecretKey key = co_await crypto::deriveKey(password, salt, containerIterations);
    // The salt and count given here must be the ones the key was derived with, since unseal
    // derives its key from what the header holds.
    writeFile(requiredOption(options, QStringLiteral("out")),
              co_await crypto::EncryptedBlob::seal(containerIterations, key, plain, salt));
    co_return 0;
}

QCoro::Task<int> unsealCommand(Options options)
{
    const QString password = requiredOption(options, QStringLiteral("password"));
    const QByteArray container = readFile(requiredOption(options, QStringLiteral("in")));
    // Read before the try block and the costly key derivation, so a missing option is reported
    // early and not as a container error.
    const QString out = requiredOption(options, QStringLiteral("out"));
    int code = 0;
    try {
        const crypto::EncryptedBlob::Header header = crypto::EncryptedBlob::readHeader(container);
        // The count comes from the header and not from containerIterations, so containers sealed
        // with another count still open after that constant changes.
        const crypto::SecretKey key = co_await crypto::deriveKey(password, header.salt, header.iterations);
        writeFile(out, co_await crypto::EncryptedBlob::open(container, key));
    } catch (const WrongSecretException &error) {
        QTextStream(stderr) << error.message() << Qt::endl;
        code = wrongPasswordExit;
    } catch (const FormatError &error) {
        QTextStream(stderr) << error.message() << Qt::endl;
        code = damagedContainerExit;
    }
    co_return code;
}

}  // namespace

void registerCryptoCommands(CommandTable &table)
{
    table[QStringLiteral("pin-hash")] = {QStringLiteral("pin-hash --pin PIN"), pinHashCommand};
    table[QStringLiteral("seal")] = {QStringLiteral("seal --password P --in FILE --out FILE2"), sealCommand};
    table[QStringLiteral("unseal")] = {QStringLiteral("unseal --password P --in FILE2 --out FILE3"), unsealCommand};
}

}  // namespace vorlek::dev
