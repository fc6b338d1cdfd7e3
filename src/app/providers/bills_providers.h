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

}  // namespace vorlek::app
