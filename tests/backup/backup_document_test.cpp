#include "backup_fixtures.h"
#include "qstring_printer.h"

#include "core/errors.h"
#include "data/backup/backup_document.h"
#include "data/backup/backup_writer.h"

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
    tricky.notes = QString(QChar(0)) + QStringLiteral("nul \u00ff \u07ff \u0800 \uffff") + QChar(0xDBFF) + QChar(0xDFFF);
    // A lone surrogate among other non-ASCII text: Qt's encoder decides, as it always did.
    tricky.description += QStringLiteral(" ç") + QChar(0xD800) + QStringLiteral("ã");
    tricky.deletedAt = std::nullopt;
    tricky.categoryId = std::nullopt;
    tricky.installmentNumber = -3;
    rows.transactions.append(tricky);
    const BackupData data(5, test::sampleBackup().exportedAt(), QStringLiteral("Fam \"Q\" \\"), rows);
    const std::string tree = data.toJson().dump();
    EXPECT_EQ(backupDocumentBytes(data).toStdString(), tree);
    EXPECT_EQ(backupDocumentBytes(BackupData()).toStdString(), BackupData().toJson().dump());
}

// The writer formats date-times itself; every form must stay DateTime::toIsoText's: before the
// epoch, whole milliseconds or not, far years and local time.
TEST(BackupDocumentBytes, WriteEveryDateTimeAsItsIsoText)
{
    const DateTime moments[] = {
        DateTime(),
        DateTime::fromMicrosecondsSinceEpoch(-1, true),
        DateTime::fromMicrosecondsSinceEpoch(-86'400'000'000LL, true),
        DateTime::fromMicrosecondsSinceEpoch(951'782'400'000'000LL, true),  // 2000-02-29
        DateTime::fromMicrosecondsSinceEpoch(253'402'300'799'999'999LL, true),  // 9999-12-31T23:59:59.999999
        DateTime::fromMicrosecondsSinceEpoch(253'402'300'800'000'000LL, true),  // year 10000
        DateTime::fromMicrosecondsSinceEpoch(-62'167'219'200'000'000LL, true),  // year 0
        DateTime::fromMicrosecondsSinceEpoch(-62'167'219'200'000'001LL, true),  // just before year 0
        DateTime::fromUtc(QDate(2025, 3, 1), QTime(14, 5, 9, 120), 0),
        DateTime::fromLocal(QDate(2025, 3, 1), QTime(11, 5, 9, 120), 457),
    };
    BackupRows rows;
    for (const DateTime &moment : moments) {
        Account row = test::account(QStringLiteral("a%1").arg(rows.accounts.size()), moment);
        row.createdAt = moment.addMicroseconds(1);
        rows.accounts.append(row);
    }
    for (const DateTime &moment : moments) {
        const BackupData data(5, moment, QString(), rows);
        EXPECT_EQ(backupDocumentBytes(data).toStdString(), data.toJson().dump()) << moment.toIsoText().toStdString();
    }
}

// Every document is written behind the room asked for, the same bytes after it.
TEST(BackupDocumentBytes, LeaveTheRoomAskedForInFront)
{
    const QByteArray plain = writeBackupDocument(test::sampleBackup());
    const QByteArray roomy = writeBackupDocument(test::sampleBackup(), 52);
    EXPECT_EQ(roomy.size(), 52 + plain.size());
    EXPECT_EQ(roomy.mid(52), plain);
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
