/*
 * Checks the waiting times that follow wrong PIN entries and the text form in which they are
 * stored. PinAttempts is used as a value: registerFailure and boundedAt return a new one, and the
 * caller passes in the current time. The tests therefore need no clock and place moments relative
 * to one fixed start.
 */
#include "domain/pin_lockout.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using vorlek::DateTime;
using vorlek::PinAttempts;

namespace {
const DateTime start = DateTime::parseIsoText(QStringLiteral("2025-03-01T14:05:09.120Z"));

DateTime later(std::chrono::microseconds by)
{
    return start.addMicroseconds(by.count());
}
}  // namespace

TEST(PinAttempts, WaitsGrowFromTheFifthFailure)
{
    // The first four failures cost nothing, the fifth costs 30 s, and from the tenth on the wait
    // stays at 3600 s. All failures share the same instant, so each wait counts from its own
    // failure and does not add to the one before.
    const std::chrono::seconds expected[] = {0s, 0s, 0s, 0s, 30s, 60s, 300s, 900s, 1800s, 3600s, 3600s, 3600s};
    PinAttempts attempts;
    for (int i = 0; i < 12; ++i) {
        attempts = attempts.registerFailure(start);
        EXPECT_EQ(attempts.failures(), i + 1);
        EXPECT_EQ(attempts.remaining(start), std::chrono::microseconds(expected[i])) << "failure " << i + 1;
        EXPECT_EQ(attempts.lockedUntil().has_value(), expected[i] != 0s);
    }
}

TEST(PinAttempts, ExpiredWaitLeavesTheCountAndTheNextFailureEscalates)
{
    // Four earlier failures plus this one give the 30 s wait. Its end does not reset the count, so
    // the failure at 31 s is the sixth and starts a 60 s wait from that moment, not from the
    // start.
    const PinAttempts fifth = PinAttempts(4, std::nullopt).registerFailure(start);
    EXPECT_EQ(fifth.remaining(later(10s)), std::chrono::microseconds(20s));
    EXPECT_EQ(fifth.remaining(later(30s)), 0us);
    EXPECT_EQ(fifth.remaining(later(31s)), 0us);
    const PinAttempts sixth = fifth.registerFailure(later(31s));
    EXPECT_EQ(sixth.failures(), 6);
    EXPECT_EQ(sixth.remaining(later(31s)), std::chrono::microseconds(60s));
}

TEST(PinAttempts, StoredTextRoundTripsAndComparesAsInstants)
{
    EXPECT_EQ(PinAttempts().encode(), QStringLiteral("0|"));
    EXPECT_EQ(PinAttempts(3, std::nullopt).encode(), QStringLiteral("3|"));
    // The failure is given in local time but stored in UTC: 14:05:09.120 plus 30 s is written as
    // 14:05:39.120Z. Reading it back must give the same instant in whatever time zone the test
    // runs.
    const PinAttempts locked = PinAttempts(4, std::nullopt).registerFailure(start.toLocal());
    EXPECT_EQ(locked.encode(), QStringLiteral("5|2025-03-01T14:05:39.120Z"));
    const PinAttempts read = PinAttempts::decode(locked.encode());
    EXPECT_EQ(read.failures(), 5);
    EXPECT_EQ(read.remaining(later(10s).toLocal()), std::chrono::microseconds(20s));
    // Fractions grow to six digits when milliseconds are not enough, so 7 microseconds survive the
    // round trip.
    EXPECT_EQ(PinAttempts(1, start.addMicroseconds(7)).encode(), QStringLiteral("1|2025-03-01T14:05:09.120007Z"));
    EXPECT_EQ(PinAttempts::decode(PinAttempts(1, start.addMicroseconds(7)).encode()).lockedUntil(), start.addMicroseconds(7));
}

TEST(PinAttempts, DamagedTextDegradesInsteadOfFailing)
{
    struct Case {
        std::optional<QString> text;
        int failures;
        bool waits;
    };
    // The two halves are read independently. An unreadable time leaves the count of 7 without a
    // wait, while an unreadable count becomes 0 but keeps the stored wait.
    const Case cases[] = {
        {std::nullopt, 0, false},
        {QString(), 0, false},
        {QStringLiteral("7"), 7, false},
        {QStringLiteral("7|x"), 7, false},
        {QStringLiteral("7|"), 7, false},
        {QStringLiteral("sete|2025-03-01T14:05:39.120Z"), 0, true},
        {QStringLiteral("|"), 0, false},
    };
    for (const Case &c : cases) {
        const PinAttempts read = PinAttempts::decode(c.text);
        EXPECT_EQ(read.failures(), c.failures) << c.text.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(read.lockedUntil().has_value(), c.waits) << c.text.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST(PinAttempts, AWaitStoredWhileTheClockRanAheadLastsNoLongerThanTheLongestWait)
{
    // The stored end lies five days ahead, yet remaining reports at most the longest wait of 3600
    // s. That cap alone would move along with the clock, so boundedAt also rewrites the end to
    // start plus 3600 s, which lets the wait run out.
    const PinAttempts farAhead(9, later(std::chrono::hours(24 * 5)));
    EXPECT_EQ(farAhead.remaining(start), std::chrono::microseconds(3600s));
    const PinAttempts bounded = farAhead.boundedAt(start);
    EXPECT_EQ(bounded.failures(), 9);
    EXPECT_EQ(bounded.lockedUntil(), later(3600s));
    EXPECT_EQ(bounded.remaining(later(3600s)), 0us) << "the bounded wait ends on the clock";

    const PinAttempts fifth = PinAttempts(4, std::nullopt).registerFailure(start);
    EXPECT_EQ(fifth.boundedAt(start), fifth) << "a wait inside the table is kept as it is";
    EXPECT_EQ(PinAttempts(3, std::nullopt).boundedAt(start), PinAttempts(3, std::nullopt));
}
