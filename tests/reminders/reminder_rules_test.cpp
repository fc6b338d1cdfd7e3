/*
 * Pins down the pure rules behind bill reminders: the text shown, the number a profile's key maps
 * to, the mornings on which to notify, and the title and signature. The functions take the current
 * time and the counts as arguments, so the tests need no clock, database or platform. The plan
 * yields notices with a time and two counts, the text turns those counts into a sentence, and the
 * signature joins the id, title, times and texts into one string.
 */
#include "domain/reminder_rules.h"

#include <gtest/gtest.h>

using namespace vorlek;

// Singular and plural are chosen for each half on its own, and the second half drops the noun when
// the first has already said it. With nothing due the text is empty.
TEST(ReminderRules, BodiesCharacterForCharacter)
{
    const struct {
        int today;
        int tomorrow;
        const char *body;
    } cases[] = {
        {2, 1, "2 contas vencem hoje e 1 vence amanhã. Abra o app para ver."},
        {0, 3, "3 contas vencem amanhã. Abra o app para ver."},
        {1, 0, "1 conta vence hoje. Abra o app para ver."},
        {0, 1, "1 conta vence amanhã. Abra o app para ver."},
        {1, 2, "1 conta vence hoje e 2 vencem amanhã. Abra o app para ver."},
        {0, 0, ""},
    };
    for (const auto &item : cases) {
        EXPECT_EQ(reminderText(item.today, item.tomorrow), QString::fromUtf8(item.body)) << item.today << "/" << item.tomorrow;
    }
}

TEST(ReminderRules, SlotIsFnv1aOfUtf16UnitsInItsRange)
{
    // FNV-1a of the empty key is the offset basis itself.
    EXPECT_EQ(reminderSlot(QString()), static_cast<int>(0x811C9DC5u % 19999u) + 1);
    // "a": (0x811C9DC5 ^ 0x61) * 16777619 mod 2^32 = 0xE40C292C.
    EXPECT_EQ(reminderSlot(QStringLiteral("a")), static_cast<int>(0xE40C292Cu % 19999u) + 1);
    for (const QString &key : {QStringLiteral("default"), QStringLiteral("3f1c2b9e-0000-4000-8000-000000000000")}) {
        const int slot = reminderSlot(key);
        EXPECT_GE(slot, 1);
        EXPECT_LE(slot, 19999);
    }
}

TEST(ReminderRules, PlanSkipsPassedMorningsAndStopsAfterThirtyOneDays)
{
    const QDate today(2024, 5, 10);
    const std::vector<QDate> dueTodayAndTomorrow{today, today.addDays(1)};

    // At ten the nine o'clock notice of today has passed, so one morning is left. The bill due on
    // the 11th counts there as due today.
    const auto atTen = reminderPlan(dueTodayAndTomorrow, QDateTime(today, QTime(10, 0)));
    ASSERT_EQ(atTen.size(), 1u);
    EXPECT_EQ(atTen[0].at, QDateTime(today.addDays(1), QTime(9, 0)));
    EXPECT_EQ(atTen[0].dueToday, 1);
    EXPECT_EQ(atTen[0].dueTomorrow, 0);

    const auto atEight = reminderPlan(dueTodayAndTomorrow, QDateTime(today, QTime(8, 0)));
    ASSERT_EQ(atEight.size(), 2u);
    EXPECT_EQ(atEight[0].at, QDateTime(today, QTime(9, 0)));
    EXPECT_EQ(reminderText(atEight[0].dueToday, atEight[0].dueTomorrow),
              QStringLiteral("1 conta vence hoje e 1 vence amanhã. Abra o app para ver."));

    // The last morning planned is day 30, the thirty-first counting today as the first. A bill due
    // on day 31 is still announced there as due tomorrow; one on day 32 is out of reach.
    const auto farBill = reminderPlan({today.addDays(31)}, QDateTime(today, QTime(8, 0)));
    ASSERT_EQ(farBill.size(), 1u);
    EXPECT_EQ(farBill[0].at.date(), today.addDays(30));
    EXPECT_EQ(farBill[0].dueTomorrow, 1);
    EXPECT_TRUE(reminderPlan({today.addDays(32), today.addDays(-1)}, QDateTime(today, QTime(8, 0))).empty());
}

TEST(ReminderRules, TitleAndSignatureFollowTheProfileCount)
{
    EXPECT_EQ(reminderTitle(1, QStringLiteral("Ana")), QStringLiteral("Vorlek"));
    EXPECT_EQ(reminderTitle(2, QStringLiteral("Ana")), QStringLiteral("Vorlek · Ana"));
    const std::vector<ReminderNotice> notices{{QDateTime(QDate(2024, 5, 10), QTime(9, 0)), 1, 0}};
    EXPECT_EQ(reminderSignature(QStringLiteral("p1"), QStringLiteral("Vorlek"), notices),
              QStringLiteral("p1|Vorlek|2024-05-10T09:00:00.000:1 conta vence hoje. Abra o app para ver."));
    // A missing title and the title "Vorlek" must not give the same signature.
    EXPECT_NE(reminderSignature(QStringLiteral("p1"), std::nullopt, notices),
              reminderSignature(QStringLiteral("p1"), QStringLiteral("Vorlek"), notices));
}
