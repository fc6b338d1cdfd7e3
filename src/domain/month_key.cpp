/*
 * Converts between a year with a month and the text of its key. addMonths joins both directions:
 * it parses the key, adds to the month number and leaves the carry into the year to monthKey.
 */
#include "domain/month_key.h"

#include "core/dates.h"
#include "core/errors.h"

namespace vorlek {

namespace {

QString invalidMonthMessage()
{
    return QStringLiteral("Mês inválido.");
}

int monthField(QStringView piece)
{
    const std::optional<int> value = parseDecimalField(piece);
    if (!value) {
        throw FormatError(invalidMonthMessage());
    }
    return *value;
}

}  // namespace

QString monthKey(qint64 year, qint64 month)
{
    const CarriedMonth carried = carryMonth(year, month);
    return QStringLiteral("%1-%2").arg(carried.year, 4, 10, QLatin1Char('0')).arg(carried.month, 2, 10, QLatin1Char('0'));
}

YearMonth parseMonthKey(QStringView key)
{
    const auto pieces = key.split(QLatin1Char('-'));
    // A key such as "2024" splits into one piece, and pieces[1] below would then be out of range.
    if (pieces.size() < 2) {
        throw FormatError(invalidMonthMessage());
    }
    return {monthField(pieces[0]), monthField(pieces[1])};
}

QString addMonths(QStringView key, qint64 months)
{
    const YearMonth parsed = parseMonthKey(key);
    // The sum may leave the range 1 to 12: "2024-11" plus 3 gives month 14, which monthKey carries
    // to "2025-02".
    return monthKey(parsed.year, parsed.month + months);
}

}  // namespace vorlek
