/*
 * Pins down the texts a date-time is written as and read from, to the microsecond, and the clock
 * built on it. A value is an instant plus a flag, UTC or local, and the two text forms settle the
 * flag by opposite rules: stored text without a zone is UTC, ISO text without one is local. Their
 * writers are therefore each tested with their own reader, and the byte reader for rows is held to
 * the results of the stored-text reader. The expected local texts need a machine zone three hours
 * behind UTC on these dates.
 */
#include "core/clock.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "data/database/record_codec.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace vorlek {
namespace {

// 2025-03-01T14:05:09.120Z
const qint64 sampleMicros = 1740837909120000LL;

TEST(DateTime, WritesStoredAndIsoForms)
{
    struct Case {
        DateTime value;
        const char *stored;
        const char *iso;
        const char *display;
    };
    // The fraction has three digits for whole milliseconds and six otherwise, so 457 more
    // microseconds turn .120 into .120457. A local value shows 11:05 for 14:05 UTC, and only its
    // stored form carries the offset. -1 is the microsecond before the epoch, which must borrow
    // from the date; year 987 is padded to four digits.
    const Case cases[] = {
        {DateTime::fromMicrosecondsSinceEpoch(sampleMicros, true), "2025-03-01T14:05:09.120Z",
            "2025-03-01T14:05:09.120Z", "2025-03-01 14:05:09.120Z"},
        {DateTime::fromMicrosecondsSinceEpoch(sampleMicros + 457, true), "2025-03-01T14:05:09.120457Z",
            "2025-03-01T14:05:09.120457Z", "2025-03-01 14:05:09.120457Z"},
        {DateTime::fromMicrosecondsSinceEpoch(sampleMicros, false), "2025-03-01T11:05:09.120 -03:00",
            "2025-03-01T11:05:09.120", "2025-03-01 11:05:09.120"},
        {DateTime::fromMicrosecondsSinceEpoch(-1, true), "1969-12-31T23:59:59.999999Z", "1969-12-31T23:59:59.999999Z",
            "1969-12-31 23:59:59.999999Z"},
        {DateTime::fromUtc(QDate(987, 3, 5)), "0987-03-05T00:00:00.000Z", "0987-03-05T00:00:00.000Z",
            "0987-03-05 00:00:00.000Z"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value.toStoredText(), QLatin1String(c.stored));
        EXPECT_EQ(c.value.toIsoText(), QLatin1String(c.iso));
        EXPECT_EQ(c.value.toDisplayText(), QLatin1String(c.display));
    }
}

TEST(DateTime, DatabaseReaderTakesZonelessTextAsUtcAndOffsetsAsLocal)
{
    struct Case {
        const char *text;
        qint64 micros;
        bool utc;
    };
    // 17:05 at +03 and 11:05 at -03 are both 14:05 UTC. An offset fixes the instant and makes the
    // value local, even when it is not the machine's own.
    const Case cases[] = {
        {"2025-03-01T14:05:09.120Z", sampleMicros, true},
        {"2025-03-01T14:05:09.120", sampleMicros, true},
        {"2025-03-01T14:05:09.120457Z", sampleMicros + 457, true},
        {"2025-03-01T11:05:09.120 -03:00", sampleMicros, false},
        {"2025-03-01T11:05:09.120-0300", sampleMicros, false},
        {"2025-03-01T17:05:09.120+03", sampleMicros, false},
    };
    for (const Case &c : cases) {
        const DateTime read = DateTime::parseStoredText(QLatin1String(c.text));
        EXPECT_EQ(read.microsecondsSinceEpoch(), c.micros) << c.text;
        EXPECT_EQ(read.isUtc(), c.utc) << c.text;
    }
}

TEST(DateTime, JsonReaderTakesZonelessTextAsLocal)
{
    const DateTime local = DateTime::parseIsoText(QStringLiteral("2025-03-01T11:05:09.120"));
    EXPECT_FALSE(local.isUtc());
    EXPECT_EQ(local.microsecondsSinceEpoch(), sampleMicros);
    // An offset in ISO text gives a UTC value, where the stored-text reader would give a local
    // one.
    const DateTime zoned = DateTime::parseIsoText(QStringLiteral("2025-03-01T11:05:09.120-03:00"));
    EXPECT_TRUE(zoned.isUtc());
    EXPECT_EQ(zoned.microsecondsSinceEpoch(), sampleMicros);
}

TEST(DateTime, RoundTripsKeepInstantAndZone)
{
    // 1 and 999 microseconds past the millisecond need all six digits, .120001 and .120999. The
    // third argument of fromLocal adds microseconds, so the leap day ends at .999998.
    const DateTime values[] = {
        DateTime::fromMicrosecondsSinceEpoch(sampleMicros + 1, true),
        DateTime::fromMicrosecondsSinceEpoch(sampleMicros + 999, false),
        DateTime::fromLocal(QDate(2024, 2, 29), QTime(23, 59, 59, 999), 998),
        DateTime::fromMicrosecondsSinceEpoch(0, true),
    };
    for (const DateTime &value : values) {
        // Equality covers the UTC flag as well as the instant, so a reader that mistakes the zone
        // fails here too.
        EXPECT_EQ(DateTime::parseStoredText(value.toStoredText()), value) << value.toStoredText().toStdString();
        EXPECT_EQ(DateTime::parseIsoText(value.toIsoText()), value) << value.toIsoText().toStdString();
    }
}

TEST(DateTime, LocalStampsOfYearZeroAndBeforeKeepTheirYearInIsoText)
{
    // ISO-8601 has a year 0, 1 BC; the zoneless text of a local stamp must not move a year.
    for (const char *utc : {"0000-06-15T12:00:00Z", "-002025-03-01T11:05:09.120345Z", "0001-01-01T00:00:00Z"}) {
        // Three hours behind UTC, the first instant of year 1 falls on the last evening of year 0,
        // so the local text crosses into the year before.
        const DateTime local = DateTime::parseStoredText(QLatin1String(utc)).toLocal();
        EXPECT_EQ(DateTime::parseIsoText(local.toIsoText()), local) << utc << " " << local.toIsoText().toStdString();
    }
}

TEST(DateTime, RefusesMalformedText)
{
    // Signed 64-bit microseconds reach about 292,000 years either side of 1970, so the years
    // 300000 and -300000 are refused for their size.
    for (const char *text : {"", "yesterday", "2025-13-01T00:00:00Z", "2025-03-01T14:05:09.Z", "2025/03/01",
             "+300000-01-01T00:00:00Z", "-300000-01-01T00:00:00-03:00"}) {
        EXPECT_THROW(DateTime::parseStoredText(QLatin1String(text)), FormatError) << text;
        EXPECT_THROW(DateTime::parseIsoText(QLatin1String(text)), FormatError) << text;
    }
    // Stored text without a zone is UTC, counted in microseconds, which a year this far out
    // overflows.
    EXPECT_THROW(DateTime::parseStoredText(QStringLiteral("300000-01-01T00:00:00")), FormatError);
}

// The typed read takes stamps from the statement's UTF-8 bytes; it must read every text exactly
// as the stored-text reader does, and refuse what that reader refuses.
TEST(DateTime, RowReaderReadsStampsAsTheStoredTextReader)
{
    const char *texts[] = {"2025-03-01T14:05:09Z", "2025-03-01T14:05:09.1Z", "2025-03-01T14:05:09.120Z",
        "2025-03-01T14:05:09.120457Z", "2025-03-01T14:05:09.1204578Z", "1969-12-31T23:59:59.999999Z", "0001-01-01T00:00:00Z",
        "2024-02-29T12:00:00Z", "2025-02-30T12:00:00Z", "2025-03-01T24:00:00Z", "2025-03-01t14:05:09Z",
        "2025-03-01 14:05:09Z", "2025-03-01T14:05:09 -03:00", "2025-03-01T14:05:09", "2025-03-01T14:05Z", "+2025-03-01T14:05:09Z"};
    for (const char *text : texts) {
        // This call must accept every text in the list, even 30 February and 24:00:00; what they
        // become is not fixed here, only that both readers agree.
        const DateTime expected = DateTime::parseStoredText(QLatin1String(text));
        const DateTime read = codec::storedDateTimeFromUtf8(text);
        EXPECT_EQ(read.microsecondsSinceEpoch(), expected.microsecondsSinceEpoch()) << text;
        EXPECT_EQ(read.isUtc(), expected.isUtc()) << text;
    }
    for (const char *text : {"", "2025-13-01T00:00:00Z", "2025-03-01T14:05:09.Z", "2025-03-01T14:60:09Z", "2025-03-01T14:05:0xZ",
             "2025-03-01T14:05:09z", "+300000-01-01T00:00:00Z", "300000-01-01T00:00:00"}) {
        EXPECT_THROW(codec::storedDateTimeFromUtf8(text), FormatError) << text;
    }
}

TEST(DateTime, LocalOffsetWithSecondsCannotBeStored)
{
    // Before 1914 São Paulo kept its mean solar time, 3:06:28 behind UTC.
    if (QDateTime(QDate(1900, 1, 1), QTime(12, 0), Qt::LocalTime).offsetFromUtc() % 60 == 0) {
        GTEST_SKIP() << "this system's zone has no offset with seconds in 1900 (Windows' zones keep whole minutes)";
    }
    // The offset is -11188 seconds, which leaves -28 over whole minutes. Such a value can be made;
    // the error comes when it is written as stored text.
    const DateTime old = DateTime::fromLocal(QDate(1900, 1, 1), QTime(12, 0));
    try {
        (void)old.toStoredText();
        FAIL() << "stored an offset that is not a whole number of minutes";
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.detail(), QStringLiteral("Cannot be mapped to SQL: Invalid UTC offset -03:06:28"));
    }
}

TEST(Clock, FixedClockGivesUtcLocalAndToday)
{
    FixedClock clock(DateTime::fromMicrosecondsSinceEpoch(sampleMicros, false));
    EXPECT_TRUE(clock.nowUtc().isUtc());
    EXPECT_EQ(clock.nowLocal().toIsoText(), QStringLiteral("2025-03-01T11:05:09.120"));
    // 13LL makes the product 64-bit, as 46,800,000,000 does not fit in 32 bits. From 11:05 local
    // time thirteen hours lead to 00:05 on 2 March, just past local midnight.
    clock.advanceMicroseconds(13LL * 3600 * 1000000);
    EXPECT_EQ(clock.today(), QDate(2025, 3, 2));
}

}  // namespace
}  // namespace vorlek
