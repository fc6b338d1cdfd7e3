/*
 * Builds, reads and formats calendar dates without a time of day. Out-of-range fields are carried
 * into the neighbouring month or year in tryCivilDate; civilDate turns its empty result into an
 * exception, and parseIsoDate feeds it the numbers of a split text. Display texts go through one
 * fixed Brazilian Portuguese locale, so the system's language does not change them. Whatever
 * depends on the current day takes it as a parameter or from a Clock.
 */
#include "core/dates.h"

#include "core/errors.h"

#include <QLocale>

#include <cstdlib>

namespace vorlek {

namespace {

constexpr qint64 unixEpochJulianDay = 2440588;
// Far beyond any date the years 1 to 9999 can reach, small enough that no sum overflows.
constexpr qint64 fieldLimit = 100'000'000;

QString invalidDateMessage()
{
    return QStringLiteral("Data inválida.");
}

const QLocale &brazil()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// Days since 1970-01-01 of a proleptic Gregorian date with astronomical years (year 0 exists),
// month 1 to 12 and day 1 to 31 (H. Hinnant's days_from_civil).
qint64 daysFromCivil(qint64 year, qint64 month, qint64 day)
{
    year -= month <= 2 ? 1 : 0;
    const qint64 era = floorDiv(year, 400);
    const qint64 yearOfEra = year - era * 400;
    // The month part gives the days before a month in a year that starts in March: 0 for March, 31
    // for April, 61 for May.
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool isLeapYear(qint64 year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int dateField(QStringView piece)
{
    const std::optional<int> value = parseDecimalField(piece);
    if (!value) {
        throw FormatError(invalidDateMessage());
    }
    return *value;
}

}  // namespace

std::optional<QDate> tryCivilDate(qint64 year, qint64 month, qint64 day)
{
    if (std::llabs(year) > fieldLimit || std::llabs(month) > fieldLimit || std::llabs(day) > fieldLimit) {
        return std::nullopt;
    }
    const CarriedMonth carried = carryMonth(year, month);
    // Starting from day 1 and adding the rest lets the day carry either way: 0 March 2025 is 1
    // March minus one day, 28 February.
    const qint64 days = daysFromCivil(carried.year, carried.month, 1) + (day - 1);
    const QDate date = QDate::fromJulianDay(days + unixEpochJulianDay);
    // The result is checked, not the input, so year 0 with month 13 passes as January of year 1.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999) {
        return std::nullopt;
    }
    return date;
}

QDate civilDate(qint64 year, qint64 month, qint64 day)
{
    const std::optional<QDate> date = tryCivilDate(year, month, day);
    if (!date) {
        throw ArgumentError(invalidDateMessage());
    }
    return *date;
}

int daysInMonth(qint64 year, qint64 month)
{
    const CarriedMonth carried = carryMonth(year, month);
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (carried.month == 2 && isLeapYear(carried.year)) {
        return 29;
    }
    return lengths[carried.month - 1];
}

std::optional<int> parseDecimalField(QStringView piece)
{
    // Nine digits reach at most 999999999, which fits an int; ten could overflow it.
    if (piece.isEmpty() || piece.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar c : piece) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

QString toIsoDate(QDate date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString toIsoDate(const DateTime &dateTime)
{
    return toIsoDate(dateTime.date());
}

QString todayIso(const Clock &clock)
{
    return toIsoDate(clock.today());
}

// A UTC value keeps its UTC calendar day but becomes local midnight, so both its kind and its
// instant can change.
DateTime dateOnly(const DateTime &dateTime)
{
    return DateTime::fromLocal(dateTime.date());
}

QDate parseIsoDate(QStringView iso)
{
    const auto pieces = iso.split(QLatin1Char('-'));
    if (pieces.size() < 3) {
        throw ArgumentError(invalidDateMessage());
    }
    // An impossible day carries instead of failing: "2025-02-30" gives 2 March 2025. A leading "-"
    // makes the first piece empty and raises FormatError.
    return civilDate(dateField(pieces[0]), dateField(pieces[1]), dateField(pieces[2]));
}

QString formatDate(QDate date)
{
    return brazil().toString(date, QStringLiteral("dd/MM/yyyy"));
}

QString formatDate(const DateTime &dateTime)
{
    return formatDate(dateTime.date());
}

QString formatIsoDate(QStringView iso)
{
    return formatDate(parseIsoDate(iso));
}

QString formatMonthYear(QDate date)
{
    return brazil().toString(date, QStringLiteral("MMMM 'de' yyyy"));
}

QString formatDayHeader(QStringView iso, QDate today)
{
    const QDate day = parseIsoDate(iso);
    // Counts from day to today, so a positive 1 means the day lies one before today.
    switch (day.daysTo(today)) {
    case 0:
        return QStringLiteral("Hoje");
    case 1:
        return QStringLiteral("Ontem");
    case -1:
        return QStringLiteral("Amanhã");
    default:
        break;
    }
    const QString pattern = day.year() == today.year() ? QStringLiteral("ddd, d 'de' MMM")
                                                       : QStringLiteral("ddd, d 'de' MMM 'de' yyyy");
    return brazil().toString(day, pattern);
}

QString formatDayHeader(QStringView iso, const Clock &clock)
{
    return formatDayHeader(iso, clock.today());
}

IsoDateRange monthRange(QDate date)
{
    // Day 0 of the next month is the last day of this one; for December, month 13 and day 0 give
    // 31 December.
    return {toIsoDate(civilDate(date.year(), date.month(), 1)),
            toIsoDate(civilDate(date.year(), date.month() + 1, 0))};
}

}  // namespace vorlek
