#include "backup_fixtures.h"
#include "qstring_printer.h"

#include "core/errors.h"
#include "data/backup/backup_document.h"

#include <gtest/gtest.h>

namespace vorlek {
namespace {

QString messageOf(QByteArrayView plaintext)
{
    try {
        readBackupDocument(plaintext);
    } catch (const BackupException &error) {
        return error.message();
    }
    return QStringLiteral("(read without error)");
}

TEST(BackupDocumentBytes, AreCompactUtf8WithoutByteOrderMark)
{
    const QByteArray bytes = backupDocumentBytes(test::sampleBackup());
    EXPECT_TRUE(bytes.startsWith(R"({"format":"tavrino-backup","version":5,"schemaVersion":5,"exportedAt":")"));
    EXPECT_FALSE(bytes.contains("\n"));
    EXPECT_FALSE(bytes.contains("\": "));
    EXPECT_FALSE(bytes.contains(", "));
    EXPECT_TRUE(bytes.contains("\"profileName\":\"Fam\xc3\xadlia Souza\""));
    EXPECT_EQ(readBackupDocument(bytes), test::sampleBackup());
}

// The writer skips the JSON tree; its bytes must still be exactly the tree's text, also for
// texts that need escapes, nulls and every kind of row.
TEST(BackupDocumentBytes, EqualTheTextOfTheJsonTree)
{
    BackupRows rows = test::sampleRows();
    ASSERT_FALSE(rows.transactions.isEmpty());
    TransactionRecord tricky = rows.transactions.first();
    tricky.id = QStringLiteral("tricky");
    tricky.description = QString::fromUtf8("aspas \" barra \\ linha\n tab\t cr\r bs\b ff\f \x01\x1f\x7f é 😀 /");
    tricky.notes = QString(QChar(0)) + QStringLiteral("nul");
    tricky.deletedAt = std::nullopt;
    tricky.categoryId = std::nullopt;
    tricky.installmentNumber = -3;
    rows.transactions.append(tricky);
    const BackupData data(5, test::sampleBackup().exportedAt(), QStringLiteral("Fam \"Q\" \\"), rows);
    const std::string tree = data.toJson().dump();
    EXPECT_EQ(backupDocumentBytes(data).toStdString(), tree);
    EXPECT_EQ(backupDocumentBytes(BackupData()).toStdString(), BackupData().toJson().dump());
}

TEST(BackupDocumentBytes, RefuseWhatIsNotAJsonObjectAsDamaged)
{
    const QString damaged = QStringLiteral("O backup está corrompido.");
    for (const QByteArray &plaintext : {QByteArray(), QByteArray("{\"format\":"), QByteArray("[1,2]"),
             QByteArray("\"tavrino-backup\""), QByteArray("{\"format\":\"tavrino-backup\",\"profileName\":\"\xff\"}")}) {
        EXPECT_EQ(messageOf(plaintext), damaged) << plaintext.toStdString();
    }
    // The document's own checks keep their messages.
    EXPECT_EQ(messageOf("{\"format\":\"outro\"}"), QStringLiteral("Este arquivo não é um backup do Vorlek."));
    EXPECT_EQ(messageOf("{\"format\":\"tavrino-backup\"}"), QStringLiteral("O backup está corrompido ou incompleto."));
}

}  // namespace
}  // namespace vorlek
