/*
 * Derives from the recurrence records what the recurrences page shows, in functions that keep no
 * state. The page splits the series first, then asks for each row's next occurrence and passes it
 * to recurrenceRowView.
 */
#include "features/bills/recurrences_view.h"

#include "core/dates.h"
#include "domain/recurrence_dates.h"
#include "features/bills/bill_tile.h"

#include <QStringList>

namespace vorlek::features {

SplitRecurrences splitRecurrences(const QList<Recurrence> &series, QStringView todayIso)
{
    SplitRecurrences split;
    for (const auto &one : series) {
        // ISO dates sort as text. With today at 2025-03-10, an end of 2025-03-09 is over and one
        // of 2025-03-10 is still active.
        const bool ended = one.endDate && !one.endDate->isEmpty() && QStringView(*one.endDate) < todayIso;
        (ended ? split.ended : split.active).append(one);
    }
    return split;
}

std::optional<QString> nextOccurrence(const QList<TransactionRecord> &pending, const QString &seriesId)
{
    // The first match is the earliest one only because the list comes sorted by date.
    for (const auto &entry : pending) {
        if (entry.recurrenceId == seriesId) {
            return entry.date;
        }
    }
    return std::nullopt;
}

RecurrenceRowView recurrenceRowView(const Recurrence &series, const QHash<QString, Category> &categories,
                                    const std::optional<QString> &next, bool canStop)
{
    RecurrenceRowView view;
    // Both branches yield iterators of the same hash, so a missing id and an unknown one meet in
    // one test.
    const auto category = series.categoryId ? categories.constFind(*series.categoryId) : categories.constEnd();
    if (category != categories.constEnd()) {
        view.category = *category;
    }
    view.title = billTitle(series.description, view.category ? &*view.category : nullptr, series.type);
    QStringList parts{describeRecurrence(series.frequency, series.interval, series.startDate)};
    if (series.endDate && !series.endDate->isEmpty()) {
        parts.append(QStringLiteral("até ") + formatIsoDate(*series.endDate));
    }
    if (canStop && next) {
        parts.append(QStringLiteral("próxima ") + formatIsoDate(*next));
    }
    view.subtitle = parts.join(QStringLiteral(" · "));
    view.income = series.type == TransactionType::income;
    // 5000 cents stay 5000 for income and become -5000 otherwise.
    view.amountCents = view.income ? series.amountCents : -series.amountCents;
    view.canStop = canStop;
    return view;
}

}  // namespace vorlek::features
