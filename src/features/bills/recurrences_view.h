#pragma once

#include "domain/records.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace vorlek::features {

// The live series split at today: active while their end date is empty or not before today
// (a series ending today is still active), ended otherwise; both keep the given order.
struct SplitRecurrences {
    QList<Recurrence> active;
    QList<Recurrence> ended;
};
SplitRecurrences splitRecurrences(const QList<Recurrence> &series, QStringView todayIso);

// The date of the series' first pending occurrence (overdue ones included); `pending` is sorted
// by date.
std::optional<QString> nextOccurrence(const QList<TransactionRecord> &pending, const QString &seriesId);

// What the row of one series shows.
struct RecurrenceRowView {
    QString title;
    QString subtitle;
    // Signed: income positive with a plus sign, everything else negated.
    qint64 amountCents = 0;
    bool income = false;
    bool canStop = false;
    std::optional<Category> category;
};
RecurrenceRowView recurrenceRowView(const Recurrence &series, const QHash<QString, Category> &categories,
                                    const std::optional<QString> &next, bool canStop);

}  // namespace vorlek::features
