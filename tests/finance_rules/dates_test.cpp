/*
 * Checks the calendar helpers: building dates from loose numbers, parsing and writing ISO text,
 * Brazilian Portuguese display forms, and today's date from a clock. Out-of-range months and days
 * carry into their neighbours, while results outside the years 1 to 9999 are refused. The day
 * headers and clock dates follow the local calendar, and the clock test's expected days assume São
 * Paulo as the local zone.
 */
#include "core/dates.h"

#include "core/clock.h"
#include "core/errors.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorlek {
namespace {

struct CivilCase {
    qint64 year, month, day;
    QString expected;
};

TEST(CivilDate, CarriesOutOfRangeFieldsWithFloorDivision)
{
    // Month -13 shows why the division must round down: counted from zero it is -14, which is two
    // years back plus ten months, so November 2022. Day 29 + 62 = 91 of February 2024 runs through
    // March and April to 1 May.
    const CivilCase cases[] = {
        {2024, 13, 1, "2025-01-01"},
        {2024, 0, 1, "2023-12-01"},
        {2024, -1, 1, "2023-11-01"},
        {2024, -12, 1, "2022-12-01"},
        {2024, -13, 1, "2022-11-01"},
        {2024, 3, 0, "2024-02-29"},
        {2025, 3, 0, "2025-02-28"},
        {2025, 1, 32, "2025-02-01"},
        {2025, 3, -1, "2025-02-27"},
        {2025, 1, 0, "2024-12-31"},
        {2024, 2, 29 + 62, "2024-05-01"},
        {987, 3, 5, "0987-03-05"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(toIsoDate(civilDate(c.year, c.month, c.day)), c.expected) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(CivilDate, RefusesDatesOutsideTheFourDigitYears)
{
    EXPECT_THROW(civilDate(0, 12, 31), ArgumentError);
    // Month 13 carries into the year 10000, so the check has to look at the result and not just
    // the year passed in.
    EXPECT_THROW(civilDate(9999, 13, 1), ArgumentError);
    // A day count this large must be refused before it can overflow the arithmetic.
    EXPECT_THROW(civilDate(2024, 1, std::numeric_limits<qint64>::max()), ArgumentError);
    EXPECT_EQ(toIsoDate(civilDate(1, 1, 1)), "0001-01-01");
    EXPECT_EQ(toIsoDate(civilDate(9999, 12, 31)), "9999-12-31");
}

TEST(DaysInMonth, FollowsTheGregorianLeapRule)
{
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(2025, 2), 28);
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(2024, 4), 30);
    // Months carry here as well: month 14 of 2024 is February 2025, and month 0 is December 2023.
    EXPECT_EQ(daysInMonth(2024, 14), 28);
    EXPECT_EQ(daysInMonth(2024, 0), 31);
}

TEST(ParseIsoDate, ReadsThreePiecesWithCarry)
{
    EXPECT_EQ(parseIsoDate(u"2025-03-05"), QDate(2025, 3, 5));
    // February 2025 has 28 days, so the 30th is two days into March.
    EXPECT_EQ(parseIsoDate(u"2025-02-30"), QDate(2025, 3, 2));
    EXPECT_EQ(parseIsoDate(u"2025-03-00"), QDate(2025, 2, 28));
    // Text after the third piece is ignored.
    EXPECT_EQ(parseIsoDate(u"2025-03-05-extra"), QDate(2025, 3, 5));
}

TEST(ParseIsoDate, RefusesMalformedTextWithoutCrashing)
{
    // Each has three pieces, but one isn't plain digits or, in the last text, is too long to be
    // read as a number. Signs, spaces and an empty piece all count as malformed.
    for (const QString text : {"2025-03-x5", "2025--05", "2025-+3-05", " 2025-03-05", "2025-03-05 ",
                               "2025-9999999999-01"}) {
        EXPECT_THROW(parseIsoDate(text), FormatError) << text.toStdString();
    }
    // These fail with the other type: the first three lack three pieces, and the last reads well
    // but names year 0.
    for (const QString text : {"", "2025-03", "20250305", "0000-01-01"}) {
        EXPECT_THROW(parseIsoDate(text), ArgumentError) << text.toStdString();
    }
    try {
        parseIsoDate(u"abc-1-1");
        FAIL();
    } catch (const VorlekError &error) {
        // The text shown to the user is the same short message, whatever the piece that failed.
        EXPECT_EQ(error.message(), QStringLiteral("Data inválida."));
    }
}

TEST(DateTexts, UseThePtBrPatterns)
{
    EXPECT_EQ(formatDate(QDate(2025, 3, 5)), "05/03/2025");
    // The year keeps its leading zero.
    EXPECT_EQ(formatIsoDate(u"0987-12-01"), "01/12/0987");
    EXPECT_EQ(formatMonthYear(QDate(2025, 3, 5)), QStringLiteral("março de 2025"));
}

TEST(MonthRange, SpansTheWholeCalendarMonth)
{
    EXPECT_EQ(monthRange(QDate(2024, 2, 10)), (IsoDateRange{"2024-02-01", "2024-02-29"}));
    EXPECT_EQ(monthRange(QDate(2024, 2, 29)), (IsoDateRange{"2024-02-01", "2024-02-29"}));
    EXPECT_EQ(monthRange(QDate(2025, 2, 1)), (IsoDateRange{"2025-02-01", "2025-02-28"}));
    EXPECT_EQ(monthRange(QDate(2025, 12, 31)), (IsoDateRange{"2025-12-01", "2025-12-31"}));
}

TEST(FormatDayHeader, CountsCalendarDaysFromToday)
{
    const QDate today(2025, 6, 10);
    EXPECT_EQ(formatDayHeader(u"2025-06-10", today), "Hoje");
    EXPECT_EQ(formatDayHeader(u"2025-06-09", today), "Ontem");
    EXPECT_EQ(formatDayHeader(u"2025-06-11", today), QStringLiteral("Amanhã"));
    // Beyond one day either way the header names the weekday, and it adds the year when that
    // differs from today's.
    EXPECT_EQ(formatDayHeader(u"2025-06-08", today), QStringLiteral("dom., 8 de jun."));
    EXPECT_EQ(formatDayHeader(u"2024-06-08", today), QStringLiteral("sáb., 8 de jun. de 2024"));
}

TEST(FormatDayHeader, IsNotFooledByDaylightSavingChanges)
{
    // São Paulo skipped midnight on 2018-11-04 (a 23-hour day) and repeated an hour on
    // 2019-02-16 (a 25-hour day): counting hours between local midnights reads these wrongly.
    EXPECT_EQ(formatDayHeader(u"2018-11-04", QDate(2018, 11, 5)), "Ontem");
    EXPECT_EQ(formatDayHeader(u"2018-11-03", QDate(2018, 11, 4)), "Ontem");
    EXPECT_EQ(formatDayHeader(u"2019-02-16", QDate(2019, 2, 17)), "Ontem");
    EXPECT_EQ(formatDayHeader(u"2019-02-17", QDate(2019, 2, 16)), QStringLiteral("Amanhã"));
}

TEST(ClockDates, ReadTheLocalCalendarDay)
{
    // 02:30 UTC on 1 March is still 28 February in São Paulo (UTC−3).
    const FixedClock clock(DateTime::fromUtc(QDate(2025, 3, 1), QTime(2, 30)));
    EXPECT_EQ(todayIso(clock), "2025-02-28");
    EXPECT_EQ(toIsoDate(clock.nowUtc()), "2025-03-01");
    EXPECT_EQ(toIsoDate(clock.nowLocal()), "2025-02-28");
    // Given a clock, the header counts from the local day, 28 February, which makes the 27th
    // yesterday.
    EXPECT_EQ(formatDayHeader(u"2025-02-27", clock), "Ontem");
    // dateOnly keeps the calendar day as written in its argument, here the UTC one, and returns
    // local midnight of that day. It doesn't convert the instant first, which would give 28
    // February.
    const DateTime midnight = dateOnly(clock.nowUtc());
    EXPECT_FALSE(midnight.isUtc());
    EXPECT_EQ(midnight.date(), QDate(2025, 3, 1));
    EXPECT_EQ(midnight.time(), QTime(0, 0));
}

}  // namespace
}  // namespace vorlek
