#pragma once

#include "core/clock.h"
#include "core/date_time.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

namespace vorlek {

// Business dates are 10-character "yyyy-MM-dd" texts naming a calendar day; they compare and
// sort as plain text. The helpers here work on calendar dates (QDate), never on local
// midnights, so no daylight-saving change can move a day.

// The first and the last business date of one calendar month, both inclusive.
struct IsoDateRange {
    QString start;
    QString end;

    friend bool operator==(const IsoDateRange &, const IsoDateRange &) = default;
};

// Floor division, so that negative months and days carry into the period before.
constexpr qint64 floorDiv(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// A year and a month 1 to 12, after carrying an out-of-range month into the year (month 0 is
// December of the year before, month 13 January of the year after).
struct CarriedMonth {
    qint64 year;
    qint64 month;
};

constexpr CarriedMonth carryMonth(qint64 year, qint64 month)
{
    const qint64 months = year * 12 + (month - 1);
    const qint64 carriedYear = floorDiv(months, 12);
    return {carriedYear, months - carriedYear * 12 + 1};
}

// The calendar date of fields that may lie out of range, carried into the neighbouring months
// and years: month 13 is January of the next year, day 0 the last day of the month before.
// Raises an argument error "Data inválida." when the result leaves the years 1 to 9999.
QDate civilDate(qint64 year, qint64 month, qint64 day);

// The same without the error: none when the result leaves the years 1 to 9999.
std::optional<QDate> tryCivilDate(qint64 year, qint64 month, qint64 day);

// Number of days of a month (28 to 31); the month carries into the year.
int daysInMonth(qint64 year, qint64 month);

// A field of a date or month text: one to nine ASCII digits and nothing else (no sign, no
// blank); none otherwise.
std::optional<int> parseDecimalField(QStringView piece);

// "yyyy-MM-dd" of the date, the year padded to four digits.
QString toIsoDate(QDate date);
// The business date of a date-time's own calendar fields (local fields for a local value, UTC
// fields for a UTC value).
QString toIsoDate(const DateTime &dateTime);

// Today's business date on the local clock.
QString todayIso(const Clock &clock);

// The local date-time at 00:00 of the same calendar day.
DateTime dateOnly(const DateTime &dateTime);

// The calendar date of a business date. The text is split at "-" and its first three pieces
// read as year, month and day with calendar carry; further pieces are ignored. Raises a format
// error when a piece is not a decimal integer, an argument error when there are fewer than
// three pieces; both say "Data inválida.".
QDate parseIsoDate(QStringView iso);

// "dd/MM/yyyy".
QString formatDate(QDate date);
QString formatDate(const DateTime &dateTime);
QString formatIsoDate(QStringView iso);

// Full month name, "de", four-digit year: "março de 2025".
QString formatMonthYear(QDate date);

// Heading of a day in transaction lists, counted in calendar days from today: "Hoje",
// "Ontem", "Amanhã", else the abbreviated weekday and date, with the year when it differs.
QString formatDayHeader(QStringView iso, QDate today);
QString formatDayHeader(QStringView iso, const Clock &clock);

// First and last business date of the month holding the date.
IsoDateRange monthRange(QDate date);

}  // namespace vorlek
