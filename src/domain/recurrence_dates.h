#pragma once

#include "domain/enums.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace vorlek {

// The calendar of a recurring series. Every occurrence is computed from the first one, not from
// the one before, so a monthly series from 31 January falls on 28 or 29 February and again on
// 31 March; a yearly series from 29 February falls on 28 February in common years.

// The most occurrences a series reaches, counted from its start.
inline constexpr int maxOccurrences = 5000;

// What `occurrenceDates` needs of a series, and how far to look.
struct OccurrenceQuery {
    std::optional<QString> endDate;
    RecurrenceFrequency frequency = RecurrenceFrequency::monthly;
    qint64 interval = 1;
    QString startDate;
    QString until;
};

// Occurrence number `index` (0 for the first) of a series; `interval` is at least 1. An
// invalid QDate when it would fall after the year 9999.
QDate occurrenceAt(QDate first, RecurrenceFrequency frequency, qint64 interval, qint64 index);

// The business dates of the series, ascending, that are neither after `until` nor after the
// series' end, at most `maxOccurrences`. An interval below 1 counts as 1. Raises the errors of
// `parseIsoDate` when the start date does not parse.
QStringList occurrenceDates(const OccurrenceQuery &query);

// The business date of the day before.
QString dayBefore(QStringView isoDate);

// The pt-BR summary of a repetition rule: "Todo mês, dia 5", "A cada 2 semanas", ...
QString describeRecurrence(RecurrenceFrequency frequency, qint64 interval, QStringView startDate);

}  // namespace vorlek
