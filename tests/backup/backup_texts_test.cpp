/*
 * Pins the Portuguese wording and the rules behind the backup screens: password problems, backup
 * age and reminder, drop-down values, auto-backup status and merge counts. Preferences are built
 * from text maps, as key and value strings, and the current time is passed in, so no result
 * depends on the real clock. The expected dates and hours are São Paulo local time, three hours
 * behind the UTC values fed in.
 */
#include "features/backup/backup_dialogs.h"
#include "features/backup/backup_texts.h"

#include <gtest/gtest.h>

namespace vorlek::features {
namespace {

std::string text(const std::optional<QString> &value) { return value ? value->toStdString() : "<none>"; }

TEST(PasswordRules, FirstFailingRuleWins)
{
    struct Case {
        QString password, repeat;
        std::optional<QString> problem;
    };
    // Length is checked before the repeat, so "12345" against "x" reports the length. Spaces count
    // and are not trimmed. Length is in UTF-16 code units, where the emoji takes two: "ab🙂c" is 2
    // + 2 + 1 = 5 and fails.
    const Case newCases[] = {
        {QStringLiteral("12345"), QStringLiteral("12345"), QStringLiteral("Use pelo menos 6 caracteres.")},
        {QStringLiteral("12345"), QStringLiteral("x"), QStringLiteral("Use pelo menos 6 caracteres.")},
        {QStringLiteral("123456"), QStringLiteral("123457"), QStringLiteral("As senhas não conferem.")},
        {QStringLiteral("      "), QStringLiteral("      "), std::nullopt},
        {QStringLiteral(" senha "), QStringLiteral("senha"), QStringLiteral("As senhas não conferem.")},
        {QString::fromUtf8("çãõéí🙂"), QString::fromUtf8("çãõéí🙂"), std::nullopt},  // six code units and more
        {QString::fromUtf8("ab🙂c"), QString::fromUtf8("ab🙂c"), QStringLiteral("Use pelo menos 6 caracteres.")},
    };
    for (const Case &c : newCases) {
        EXPECT_EQ(text(newPasswordProblem(c.password, c.repeat)), text(c.problem)) << c.password.toStdString();
    }
    EXPECT_EQ(text(existingPasswordProblem(QString())), "Digite a senha do backup.");
    // A single space passes: neither trimming nor the six-character minimum applies to the
    // password of an existing backup.
    EXPECT_EQ(text(existingPasswordProblem(QStringLiteral(" "))), "<none>");
}

AppPreferences withBackupAt(const DateTime &at, int reminderDays = 7)
{
    return AppPreferences::fromMap({{QStringLiteral("last_backup_at"), at.toIsoText()},
        {QStringLiteral("backup_reminder_days"), QString::number(reminderDays)}});
}

TEST(BackupStatusTexts, CountWholeDaysSinceTheLastBackup)
{
    const DateTime now = DateTime::fromUtc(QDate(2025, 3, 10), QTime(9, 0));
    // Microseconds in an hour. It has to be 64-bit, since 400 days is about 3.5e13.
    const qint64 hour = 3'600'000'000LL;
    struct Case {
        qint64 hoursAgo;
        int reminder;
        const char *title;
        bool overdue;
    };
    // Days are full 24-hour spans, not calendar days: 30 hours is 1 day and 12 hours is still
    // today, even across midnight. A reminder of 0 turns the warning off, so 400 days is not
    // overdue.
    const Case cases[] = {
        {12, 7, "Último backup: hoje", false},  // 21:00 of the day before
        {30, 7, "Último backup: há 1 dia", false},
        {24 * 8, 7, "Último backup: há 8 dias", true},
        {24 * 400, 0, "Último backup: há 400 dias", false},
    };
    for (const Case &c : cases) {
        const BackupStatus status = backupStatus(withBackupAt(now.addMicroseconds(-c.hoursAgo * hour), c.reminder), now);
        EXPECT_EQ(status.title.toStdString(), c.title);
        EXPECT_EQ(status.overdue, c.overdue) << c.title;
    }
    // Without a recorded backup the status is overdue at once.
    const BackupStatus never = backupStatus(AppPreferences(), now);
    EXPECT_EQ(never.title, QStringLiteral("Nenhum backup deste perfil ainda"));
    EXPECT_TRUE(never.overdue);
    // 2025-03-09 21:00 UTC is 18:00 in São Paulo, the same day.
    EXPECT_EQ(backupStatus(withBackupAt(now.addMicroseconds(-12 * hour)), now).subtitle, QStringLiteral("Em 09/03/2025"));
}

TEST(BackupStatusTexts, DropDownsShowOnlyOfferedNumbers)
{
    // A number outside the list gives the last argument, here 7. Zero is a real choice when
    // listed, not a sign of a missing value.
    EXPECT_EQ(offeredOr(10, {0, 3, 7, 15, 30}, 7), 7);
    EXPECT_EQ(offeredOr(0, {0, 3, 7, 15, 30}, 7), 0);
    EXPECT_EQ(offeredOr(2, {1, 3, 7}, 1), 1);
    EXPECT_EQ(offeredOr(30, {5, 10, 30}, 10), 30);
}

TEST(BackupStatusTexts, AutoBackupLineAndImportCounts)
{
    EXPECT_EQ(autoBackupStatusLine(AppPreferences::fromMap({{QStringLiteral("auto_backup_dir"), QStringLiteral("/d")}})),
        QStringLiteral("Ainda não salvou nenhum arquivo."));
    EXPECT_EQ(autoBackupStatusLine(AppPreferences::fromMap({{QStringLiteral("auto_backup_dir"), QStringLiteral("/d")},
                  {QStringLiteral("auto_backup_last_at"), QStringLiteral("2025-03-01T12:05:00.000Z")}})),
        QStringLiteral("Último: 01/03/2025 às 09:05"));
    // A stored error replaces the time of the last save, even when both are present.
    EXPECT_EQ(autoBackupStatusLine(AppPreferences::fromMap({{QStringLiteral("auto_backup_dir"), QStringLiteral("/d")},
                  {QStringLiteral("auto_backup_last_at"), QStringLiteral("2025-03-01T12:05:00.000Z")},
                  {QStringLiteral("auto_backup_error"), QStringLiteral("falhou")}})),
        QStringLiteral("falhou"));
    EXPECT_EQ(mergeCardText({}), QStringLiteral("Nada a mudar: este aparelho já tem tudo o que está no backup."));
    EXPECT_EQ(mergeCardText({2, 1, 0}),
        QStringLiteral("Junta os dados. Vai adicionar 2, atualizar 1 e remover 0 registros. Em conflitos, vale a alteração mais recente."));
    EXPECT_EQ(mergeResultText({}), QStringLiteral("Nada novo: este aparelho já tinha tudo o que está no backup."));
    // The counts are added, updated and removed, in that order. Removals alone are still a change,
    // so the "nothing new" sentence needs all three at zero.
    EXPECT_EQ(mergeResultText({0, 0, 3}), QStringLiteral("Mesclado: 0 adicionados, 0 atualizados, 3 removidos."));
}

}  // namespace
}  // namespace vorlek::features
