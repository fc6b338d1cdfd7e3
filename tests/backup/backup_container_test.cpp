/*
 * Seals backups into the encrypted container and checks what comes back on opening. The password
 * tests go through encryptBackup and decryptBackup, while the others seal with a known key, which
 * lets them alter header bytes or enclose content that is no backup. Refusals follow an order: a
 * bad header first, then a wrong key or altered bytes, then the faults of the document inside.
 */
#include "backup_fixtures.h"
#include "qstring_printer.h"

#include "core/crypto/encrypted_blob.h"
#include "core/crypto/random_bytes.h"
#include "core/errors.h"
#include "data/backup/backup_container.h"
#include "data/backup/backup_document.h"
#include "support/coro.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace vorlek {
namespace {

using test::run;

// Few iterations keep the keyed tests quick; the password tests use the real count.
constexpr quint32 quickIterations = 1000;

crypto::SecretKey someKey()
{
    return crypto::SecretKey::fromBytes(QByteArray(32, '\x42'));
}

// Takes any bytes, without the document writer, so a test can put an invalid document into a
// container that still opens. The key is someKey() itself and not derived from the salt, so the
// result is opened with decryptBackupWithKey and not with a password.
QByteArray sealedPlaintext(const QByteArray &plaintext)
{
    return run(crypto::EncryptedBlob::seal(quickIterations, someKey(), plaintext, QByteArray(16, '\x01')));
}

// The caller builds the task before the try begins, so only what is thrown while it runs is
// caught. Errors that are not a BackupException pass through and fail the test.
template<typename Task>
QString backupMessageOf(Task task)
{
    try {
        run(std::move(task));
    } catch (const BackupException &error) {
        return error.message();
    }
    // Differs from the expected messages, so a task that ends without an error fails the
    // comparison.
    return QStringLiteral("(no backup error)");
}

TEST(BackupContainer, SealsWithAPasswordAndOpensWithItOnly)
{
    const QByteArray sealed = run(encryptBackup(test::sampleBackup(), QStringLiteral("senha forte")));
    EXPECT_TRUE(sealed.startsWith("TVB1"));
    const BackupHeader header = readBackupHeader(sealed);
    EXPECT_EQ(header.iterations, 600000u);
    EXPECT_EQ(header.salt.size(), 16);
    EXPECT_NE(readBackupHeader(run(encryptBackup(test::sampleBackup(), QStringLiteral("senha forte")))).salt, header.salt);

    EXPECT_EQ(run(decryptBackup(sealed, QStringLiteral("senha forte"))), test::sampleBackup());
    EXPECT_THROW(run(decryptBackup(sealed, QStringLiteral("senha errada"))), WrongSecretException);
}

TEST(BackupContainer, OpensFilesMadeWithOtherIterationCounts)
{
    const QByteArray salt = crypto::randomBytes(16);
    // The key is made with 1000 iterations, not the 600000 that encryptBackup uses, so
    // decryptBackup can succeed below only by taking the count from the header.
    const crypto::SecretKey key = run(deriveBackupKey(QStringLiteral("abc"), salt, quickIterations));
    const QByteArray sealed = run(encryptBackupWithKey(test::sampleBackup(), key, salt, quickIterations));
    EXPECT_EQ(readBackupHeader(sealed).iterations, quickIterations);
    EXPECT_EQ(readBackupHeader(sealed).salt, salt);
    EXPECT_EQ(run(decryptBackup(sealed, QStringLiteral("abc"))), test::sampleBackup());
    EXPECT_EQ(run(decryptBackupWithKey(sealed, key)), test::sampleBackup());
    EXPECT_THROW(run(decryptBackupWithKey(sealed, crypto::SecretKey::fromBytes(QByteArray(32, '\x43')))),
        WrongSecretException);
}

TEST(BackupContainer, RefusesWhatIsNotAContainerBeforeDerivingAnyKey)
{
    const QString notAFile = QStringLiteral("Este arquivo não é um backup do Vorlek (.fbak).");
    const QByteArray good = sealedPlaintext(backupDocumentBytes(test::sampleBackup()));
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    QByteArray tooManyIterations = good;
    // The iteration count is a big-endian 32-bit number at byte 4, right after the four magic
    // bytes.
    qToBigEndian<quint32>(10'000'001u, tooManyIterations.data() + 4);
    for (const QByteArray &bytes : {QByteArray(), good.left(51), wrongMagic, tooManyIterations}) {
        // No password was used to seal these bytes, so this message, and not WrongSecretException,
        // shows that the header is judged first.
        EXPECT_EQ(backupMessageOf(decryptBackup(bytes, QStringLiteral("x"))), notAFile);
        EXPECT_EQ(backupMessageOf(decryptBackupWithKey(bytes, someKey())), notAFile);
        try {
            readBackupHeader(bytes);
            ADD_FAILURE() << "header read";
        } catch (const BackupException &error) {
            EXPECT_EQ(error.message(), notAFile);
        }
    }
}

TEST(BackupContainer, AlteredBytesAreAWrongSecret)
{
    QByteArray sealed = sealedPlaintext("{}");
    // Flips the lowest bit of the last byte. The key is still the right one, yet the failure is
    // the same as for a wrong key.
    sealed[sealed.size() - 1] = static_cast<char>(sealed.at(sealed.size() - 1) ^ 1);
    EXPECT_THROW(run(decryptBackupWithKey(sealed, someKey())), WrongSecretException);
}

TEST(BackupContainer, ReportsTheDocumentsOwnFailures)
{
    struct Case {
        QByteArray plaintext;
        const char *message;
    };
    const Case cases[] = {
        {"not json at all", "O backup está corrompido."},
        {"[]", "O backup está corrompido."},
        {"{\"format\":\"outro\"}", "Este arquivo não é um backup do Vorlek."},
        {"{\"format\":\"tavrino-backup\",\"version\":6}",
            "Este backup foi feito por uma versão mais nova do app. Atualize o app para importá-lo."},
        {"{\"format\":\"tavrino-backup\"}", "O backup está corrompido ou incompleto."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(backupMessageOf(decryptBackupWithKey(sealedPlaintext(c.plaintext), someKey())), QString::fromUtf8(c.message))
            << c.plaintext.toStdString();
    }
}

}  // namespace
}  // namespace vorlek
