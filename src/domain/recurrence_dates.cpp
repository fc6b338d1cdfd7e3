/*
 * Turns a repetition rule into dates and into a short Portuguese text. occurrenceDates parses the
 * start and asks occurrenceAt for index 0, 1, 2 and so on, until a date passes the end, leaves the
 * calendar or the cap is reached. Months and years go through sameDayInMonth, weeks and days
 * through daysLater, and no state is kept between calls.
 */
#include "domain/recurrence_dates.h"

#include "core/dates.h"

#include <algorithm>

namespace vorlek {

namespace {

// Further than 9999 years in days: a step this large leaves the calendar, whatever the start.
constexpr qint64 stepLimit = 4'000'000;

// The day of `first` in another (carried) month, lowered to that month's length.
QDate sameDayInMonth(QDate first, qint64 monthsLater)
{
    const qint64 year = first.year();
    const qint64 month = first.month() + monthsLater;
    // The month may exceed 12 here, as November plus 3 gives 14, and both calls receive the same
    // uncarried pair. From 31 January 2023 one month on, the minimum of 31 and 28 gives 28
    // February.
    const qint64 day = std::min<qint64>(first.day(), daysInMonth(year, month));
    return tryCivilDate(year, month, day).value_or(QDate());
}

QDate daysLater(QDate first, qint64 days)
{
    return tryCivilDate(first.year(), first.month(), first.day() + days).value_or(QDate());
}

}  // namespace

QDate occurrenceAt(QDate first, RecurrenceFrequency frequency, qint64 interval, qint64 index)
{
    // The single limits are tested first so that the product cannot overflow: it is at most
    // 4,000,000 squared, far inside qint64. Index 0 is exempt because its step is 0 whatever the
    // interval.
    if (index != 0 && (interval > stepLimit || index > stepLimit || interval * index > stepLimit)) {
        return {};
    }
    const qint64 n = interval * index;
    switch (frequency) {
    case RecurrenceFrequency::monthly:
        return sameDayInMonth(first, n);
    case RecurrenceFrequency::yearly:
        return sameDayInMonth(first, 12 * n);
    case RecurrenceFrequency::weekly:
        return daysLater(first, 7 * n);
    case RecurrenceFrequency::days:
        return daysLater(first, n);
    }
    return {};
}

QStringList occurrenceDates(const OccurrenceQuery &query)
{
    const QDate first = parseIsoDate(query.startDate);
    // The earlier end wins, compared as ISO text. Both operands are strings inside the query, so
    // the reference stays valid.
    const QString &last = query.endDate && *query.endDate < query.until ? *query.endDate : query.until;
    const qint64 interval = std::max<qint64>(query.interval, 1);
    QStringList dates;
    for (int i = 0; i < maxOccurrences; ++i) {
        const QDate date = occurrenceAt(first, query.frequency, interval, i);
        if (!date.isValid()) {
            break;
        }
        QString iso = toIsoDate(date);
        // The dates ascend, so the first one past the end finishes the search. A date equal to the
        // end is kept.
        if (iso > last) {
            break;
        }
        dates.append(std::move(iso));
    }
    return dates;
}

QString dayBefore(QStringView isoDate)
{
    const QDate date = parseIsoDate(isoDate);
    // Day 0 is carried into the month before: "2024-03-01" becomes "2024-02-29".
    return toIsoDate(civilDate(date.year(), date.month(), date.day() - 1));
}

QString describeRecurrence(RecurrenceFrequency frequency, qint64 interval, QStringView startDate)
{
    // The start is parsed for every frequency, so a bad date raises even where the text does not
    // show it.
    const QDate start = parseIsoDate(startDate);
    const qint64 n = std::max<qint64>(interval, 1);
    switch (frequency) {
    case RecurrenceFrequency::monthly:
        return n == 1 ? QStringLiteral("Todo mês, dia %1").arg(start.day())
                      : QStringLiteral("A cada %1 meses, dia %2").arg(n).arg(start.day());
    case RecurrenceFrequency::weekly:
        return n == 1 ? QStringLiteral("Toda semana") : QStringLiteral("A cada %1 semanas").arg(n);
    case RecurrenceFrequency::yearly:
        return n == 1 ? QStringLiteral("Todo ano, %1/%2")
                            .arg(start.day(), 2, 10, QLatin1Char('0'))
                            .arg(start.month(), 2, 10, QLatin1Char('0'))
                      : QStringLiteral("A cada %1 anos").arg(n);
    case RecurrenceFrequency::days:
        return n == 1 ? QStringLiteral("Todo dia") : QStringLiteral("A cada %1 dias").arg(n);
    }
    return {};
}

}  // namespace vorlek
