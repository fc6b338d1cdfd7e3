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
