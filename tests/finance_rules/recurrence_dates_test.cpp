/*
 * Checks the dates a recurrence yields, the day before a date, and the Portuguese summary of a
 * rule. Dates travel as year-month-day text throughout. Ordinary series sit in a table of queries
 * with their expected lists, while the limits have tests of their own: the cap on the count,
 * intervals that run off the calendar and a start that cannot be parsed.
 */
#include "domain/recurrence_dates.h"

#include "core/errors.h"

#include <gtest/gtest.h>

namespace vorlek {
namespace {

// The query is filled by position: optional end, frequency, interval, start, and the until date
// that bounds the listing.
struct SeriesCase {
    const char *name;
    OccurrenceQuery query;
    QStringList expected;
};

// Each date is counted from the start, not from the date before it. From 31 January, two months on
// is 31 March; stepping on from the clamped 28 February would give 28 March instead.
TEST(OccurrenceDates, ComputeEveryOccurrenceFromTheFirst)
{
    using enum RecurrenceFrequency;
    // Both bounds are inclusive, and the earlier of end and until stops the series: an end of
    // 2025-03-30 drops 31 March, while ten-day steps up to 2025-03-12 still include that day. A
    // start after until gives an empty list, not an error.
    const SeriesCase cases[] = {
        {"month end clamps", {std::nullopt, monthly, 1, "2025-01-31", "2025-05-31"},
         {"2025-01-31", "2025-02-28", "2025-03-31", "2025-04-30", "2025-05-31"}},
        {"leap February", {std::nullopt, monthly, 1, "2024-01-31", "2024-03-01"}, {"2024-01-31", "2024-02-29"}},
        {"every three months across the year", {std::nullopt, monthly, 3, "2025-11-15", "2026-06-30"},
         {"2025-11-15", "2026-02-15", "2026-05-15"}},
        {"every two weeks", {std::nullopt, weekly, 2, "2025-03-03", "2025-04-13"},
         {"2025-03-03", "2025-03-17", "2025-03-31"}},
        {"yearly from 29 February", {std::nullopt, yearly, 1, "2024-02-29", "2028-12-31"},
         {"2024-02-29", "2025-02-28", "2026-02-28", "2027-02-28", "2028-02-29"}},
        {"every ten days", {std::nullopt, days, 10, "2025-02-20", "2025-03-12"},
         {"2025-02-20", "2025-03-02", "2025-03-12"}},
        {"interval 0 counts as 1", {std::nullopt, monthly, 0, "2025-01-10", "2025-03-10"},
         {"2025-01-10", "2025-02-10", "2025-03-10"}},
        {"negative interval counts as 1", {std::nullopt, weekly, -3, "2025-01-01", "2025-01-15"},
         {"2025-01-01", "2025-01-08", "2025-01-15"}},
        {"end before until", {"2025-03-30", monthly, 1, "2025-01-31", "2025-12-31"},
         {"2025-01-31", "2025-02-28"}},
        {"end after until", {"2026-01-01", monthly, 1, "2025-01-31", "2025-02-28"}, {"2025-01-31", "2025-02-28"}},
        {"end equal to start", {"2025-01-31", days, 1, "2025-01-31", "2025-12-31"}, {"2025-01-31"}},
        {"start after until", {std::nullopt, monthly, 1, "2025-06-01", "2025-05-31"}, {}},
        {"stops at the year 9999", {std::nullopt, yearly, 1, "9998-06-01", "9999-12-31"},
         {"9998-06-01", "9999-06-01"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(occurrenceDates(c.query), c.expected) << c.name;
    }
}

TEST(OccurrenceDates, StopAtFiveThousandOccurrences)
{
    // Thirty years of days would be 10,959 dates, so it is the cap and not the until date that
    // ends this list.
    const QStringList dates = occurrenceDates({std::nullopt, RecurrenceFrequency::days, 1, "2000-01-01", "2030-01-01"});
    // Fatal on a mismatch, because last() must not be called on an empty list.
    ASSERT_EQ(dates.size(), 5000);
    EXPECT_EQ(dates.last(), "2013-09-08");  // 4999 days after the start
}

TEST(OccurrenceDates, LeaveTheCalendarWithoutOverflowing)
{
    // Adding this many days to any later day number would overflow 64 bits. A seventh of it fits
    // as a count of months, but the same span in days would not. Either way the second occurrence
    // lies past the calendar, so the start stands alone.
    const auto huge = std::numeric_limits<qint64>::max();
    EXPECT_EQ(occurrenceDates({std::nullopt, RecurrenceFrequency::days, huge, "2025-01-01", "9999-12-31"}),
              QStringList{"2025-01-01"});
    EXPECT_EQ(occurrenceDates({std::nullopt, RecurrenceFrequency::monthly, huge / 7, "2025-01-01", "9999-12-31"}),
              QStringList{"2025-01-01"});
}

// The month holds a letter "o" where a zero belongs. Bad text must raise an error; an empty list
// would look like a series without occurrences.
TEST(OccurrenceDates, RefuseAStartThatIsNoDate)
{
    EXPECT_THROW(occurrenceDates({std::nullopt, RecurrenceFrequency::monthly, 1, "2025-1o-01", "2025-01-01"}), FormatError);
}

TEST(DayBefore, CarriesIntoThePreviousMonthAndYear)
{
    EXPECT_EQ(dayBefore(u"2025-03-01"), "2025-02-28");
    EXPECT_EQ(dayBefore(u"2024-03-01"), "2024-02-29");
    EXPECT_EQ(dayBefore(u"2025-01-01"), "2024-12-31");
    EXPECT_EQ(dayBefore(u"2025-06-15"), "2025-06-14");
}

TEST(DescribeRecurrence, SummarisesTheRuleInPtBr)
{
    using enum RecurrenceFrequency;
    // Day and month in the texts come from the start, 5 March 2025. An interval of 1 has its own
    // wording; above 1, the monthly text keeps the day but the yearly one drops its date. Interval
    // 0 reads as 1, as it does in occurrenceDates().
    const std::tuple<RecurrenceFrequency, qint64, QString> cases[] = {
        {monthly, 1, QStringLiteral("Todo mês, dia 5")},
        {monthly, 2, QStringLiteral("A cada 2 meses, dia 5")},
        {weekly, 1, QStringLiteral("Toda semana")},
        {weekly, 2, QStringLiteral("A cada 2 semanas")},
        {yearly, 1, QStringLiteral("Todo ano, 05/03")},
        {yearly, 3, QStringLiteral("A cada 3 anos")},
        {days, 1, QStringLiteral("Todo dia")},
        {days, 15, QStringLiteral("A cada 15 dias")},
        {monthly, 0, QStringLiteral("Todo mês, dia 5")},
    };
    for (const auto &[frequency, interval, text] : cases) {
        EXPECT_EQ(describeRecurrence(frequency, interval, u"2025-03-05"), text) << text.toStdString();
    }
}

}  // namespace
}  // namespace vorlek
