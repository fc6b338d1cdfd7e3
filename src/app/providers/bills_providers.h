#pragma once

// Recurring series, pending entries and the days bills fall due.

#include "app/providers/async_value.h"
#include "app/providers/provider_container.h"
#include "data/repositories/recurrences_repository.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <span>

namespace vorlek::app {

extern const Provider<std::shared_ptr<RecurrencesRepository>> recurrencesRepoProvider;
extern const Provider<ListValue<Recurrence>> recurrencesProvider;
// Series by id over the latest list; empty before the list arrives.
extern const Provider<QHash<QString, Recurrence>> recurrencesByIdProvider;

// The pending entries of any type, earliest date first.
extern const Provider<AsyncValue<QList<TransactionRecord>>> pendingProvider;
// The date of every pending expense, then, while the cards module is on, the due date of every
// invoice that owes at least a cent and is not paid.
extern const Provider<AsyncValue<QList<QDate>>> dueDatesProvider;

// Pending transactions of any type, earliest date first.
QList<TransactionRecord> pendingTransactions(const QList<TransactionRecord> &transactions);
// The same list; `previous` itself (shared, not copied) when it holds just those entries.
QList<TransactionRecord> pendingTransactions(const QList<TransactionRecord> &transactions,
                                             const QList<TransactionRecord> &previous);
// The pending entries of a list that changed, from those of the list before (`pending`, moved in
// and changed in place) and the records the changed rows had before (`before`) and have now
// (`after`). None when an entry is not where the previous list should hold it, or ties on date
// and creation instant with another, whose order only the database knows.
std::optional<QList<TransactionRecord>> patchedPendingTransactions(QList<TransactionRecord> pending,
                                                                   std::span<const TransactionRecord> before,
                                                                   std::span<const TransactionRecord> after);

}  // namespace vorlek::app
