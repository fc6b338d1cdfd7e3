#pragma once

#include <QString>
#include <QStringView>

namespace vorlek {

// An invoice key ("2024-04") names the month in which a card invoice falls due. Keys compare
// chronologically as plain text.

struct YearMonth {
    int year = 0;
    int month = 0;

    friend bool operator==(const YearMonth &, const YearMonth &) = default;
};

// "yyyy-MM" of a year and a month that may lie out of range: month 0 is December of the year
// before, month 13 January of the year after (floor division, also for negative months).
QString monthKey(qint64 year, qint64 month);

// The year and the month of a key: its first two "-" pieces as decimal integers, further
// pieces ignored. Raises a format error "Mês inválido." on anything else.
YearMonth parseMonthKey(QStringView key);

// The key n months after (or, for negative n, before) the given one.
QString addMonths(QStringView key, qint64 months);

}  // namespace vorlek
