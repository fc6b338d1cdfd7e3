#pragma once

#include "data/database/app_database.h"
#include "data/repositories/transaction_draft.h"

#include <QCoroTask>

#include <exception>
#include <functional>

namespace vorlek {

// How a pending bill or receivable was settled.
struct Settlement {
    // The account that paid or received.
    QString accountId;
    // The amount actually settled.
    qint64 amountCents = 0;
    // The business date of settlement.
    QString date;
};

// Reads and writes the account entries of the open profile. Card entries are written by
// CardsRepository and series occurrences by RecurrencesRepository; every operation here writes
// one row with one statement.
class TransactionsRepository {
public:
    explicit TransactionsRepository(AppDatabase &db) : _db(db) {}

    // Every live transaction, newest date first, then newest created first. onRelease as for
    // AppDatabase::watch.
    Watch<TransactionRecord> watchAll(std::function<void(const QList<TransactionRecord> &)> onRows,
        std::function<void(std::exception_ptr)> onError = {}, std::function<void()> onRelease = {});
    // The same list with what changed since the one before (AppDatabase::watchChanges).
    Watch<TransactionRecord> watchAllChanges(
        std::function<void(const QList<TransactionRecord> &, const ListChanges<TransactionRecord> &)> onRows,
        std::function<void(std::exception_ptr)> onError = {}, std::function<void()> onRelease = {});

    // The `count` newest live paid entries dated `lastDay` or earlier, in the list's order.
    Watch<TransactionRecord> watchLatestPaid(const QString &lastDay, qint64 count,
                                             std::function<void(const QList<TransactionRecord> &)> onRows,
                                             std::function<void(std::exception_ptr)> onError = {});

    // Returns the new id. Refuses an invalid draft and any card entry (ArgumentError).
    QCoro::Task<QString> create(TransactionDraft draft);
    // Keeps the entry's series, card, invoice and installment fields.
    QCoro::Task<void> edit(QString id, TransactionDraft draft);
    // The scheduled date becomes the due date (unless one is set) and `date` the day of payment.
    QCoro::Task<void> markPaid(TransactionRecord entry, Settlement settlement);
    // Soft delete; an occurrence deleted this way is not generated again.
    QCoro::Task<void> remove(QString id);

    // The row `create` inserts for a valid account draft.
    static TransactionsCompanion newRow(const QString &id, const TransactionDraft &draft, const DateTime &now);
    // The columns `edit` writes.
    static TransactionsCompanion editedRow(const TransactionDraft &draft, const DateTime &now);
    static TransactionsCompanion softDeleted(const DateTime &now);

private:
    AppDatabase &_db;
};

}  // namespace vorlek
