/*
 * Reads live transactions as watches and writes account entries one row at a time. Writes build a
 * companion holding just the columns they mean to change, then insert it or update the row by id,
 * with the time taken from the database's clock. Deletion is an update as well, which is why the
 * watches filter for live rows.
 */
#include "data/repositories/transactions_repository.h"

#include "core/errors.h"
#include "core/ids.h"
#include "data/database/stamp_order.h"
#include "data/repositories/repository_queries.h"

namespace vorlek {

TransactionsCompanion TransactionsRepository::newRow(const QString &id, const TransactionDraft &draft, const DateTime &now)
{
    auto row = TransactionsCompanion::insert(id, now, now, draft.type, draft.amountCents, draft.date, draft.status);
    row.accountId = draft.accountId;
    row.description = draft.description.trimmed();
    row.notes = draft.notes.trimmed();
    row.categoryId = draft.storedCategoryId();
    row.toAccountId = draft.storedToAccountId();
    row.paymentMethod = draft.storedPaymentMethod();
    return row;
}

// Columns not assigned here stay as they are in the row, which is how an edit keeps the series and
// card fields. The stored getters can assign a null: an expense turned into a transfer loses its
// category and payment method.
TransactionsCompanion TransactionsRepository::editedRow(const TransactionDraft &draft, const DateTime &now)
{
    TransactionsCompanion row;
    row.updatedAt = now;
    row.type = draft.type;
    row.amountCents = draft.amountCents;
    row.date = draft.date;
    row.accountId = draft.accountId;
    row.status = draft.status;
    row.description = draft.description.trimmed();
    row.notes = draft.notes.trimmed();
    row.categoryId = draft.storedCategoryId();
    row.toAccountId = draft.storedToAccountId();
    row.paymentMethod = draft.storedPaymentMethod();
    return row;
}

// The row stays in the table and only its deletion mark and update stamp change, so code that
// reads transactions has to leave marked rows out itself.
TransactionsCompanion TransactionsRepository::softDeleted(const DateTime &now)
{
    TransactionsCompanion row;
    row.updatedAt = now;
    row.deletedAt = std::optional<DateTime>(now);
    return row;
}

namespace {

// Both full watches use this query, and watchLatestPaid borrows its order, so the lists agree on
// which entry comes first.
Query everyLiveEntry()
{
    return queries::live(QStringLiteral("date DESC, ") + byInstantDescending("created_at"));
}

}  // namespace

Watch<TransactionRecord> TransactionsRepository::watchAll(
    std::function<void(const QList<TransactionRecord> &)> onRows, std::function<void(std::exception_ptr)> onError,
    std::function<void()> onRelease)
{
    return _db.watch<TransactionRecord>(everyLiveEntry(), std::move(onRows), std::move(onError), std::move(onRelease));
}

Watch<TransactionRecord> TransactionsRepository::watchAllChanges(
    std::function<void(const QList<TransactionRecord> &, const ListChanges<TransactionRecord> &)> onRows,
    std::function<void(std::exception_ptr)> onError, std::function<void()> onRelease)
{
    return _db.watchChanges<TransactionRecord>(everyLiveEntry(), std::move(onRows), std::move(onError), std::move(onRelease));
}

Watch<TransactionRecord> TransactionsRepository::watchLatestPaid(const QString &lastDay, qint64 count,
                                                                 std::function<void(const QList<TransactionRecord> &)> onRows,
                                                                 std::function<void(std::exception_ptr)> onError)
{
    // The date index finds the day of the count-th newest entry; only the days from there on are
    // then ordered by creation, rather than every paid entry.
    const QString paid = enumName(TransactionStatus::paid);
    // With count 3 and paid entries on days 10, 9, 9, 9 and 8, the inner query skips two and finds
    // day 9, so four rows remain to be ordered. With fewer than count entries it finds nothing,
    // and the empty text lets every date through. The arguments follow the order of the question
    // marks, and ISO dates compare correctly as text.
    Query query = queries::where(
        QStringLiteral("deleted_at IS NULL AND status = ? AND date <= ? AND date >= COALESCE((SELECT date FROM transactions "
                       "WHERE deleted_at IS NULL AND status = ? AND date <= ? ORDER BY date DESC LIMIT 1 OFFSET ?), '')"),
        {paid, lastDay, paid, lastDay, count - 1}, everyLiveEntry().orderBy);
    // Still needed after the date bound, because the oldest day kept can hold more entries than
    // there is room for.
    query.limit = count;
    return _db.watch<TransactionRecord>(std::move(query), std::move(onRows), std::move(onError));
}

QCoro::Task<QString> TransactionsRepository::create(TransactionDraft draft)
{
    draft.requireValid();
    // A card draft can be valid, so requireValid alone would let it through.
    if (draft.isCardEntry()) {
        throw ArgumentError(QStringLiteral("Use CardsRepository.createPurchase para compras no cartão."));
    }
    const QString id = newId();
    co_await _db.insert(newRow(id, draft, _db.clock().nowUtc()));
    co_return id;
}

QCoro::Task<void> TransactionsRepository::edit(QString id, TransactionDraft draft)
{
    draft.requireValid();
    co_await _db.update(editedRow(draft, _db.clock().nowUtc()), queries::byId(id));
}

// Takes the whole record because the checks and the due date need its old type, destination and
// dates. The amount and account rules of TransactionDraft are repeated here, since no draft is
// involved.
QCoro::Task<void> TransactionsRepository::markPaid(TransactionRecord entry, Settlement settlement)
{
    if (settlement.amountCents < 1) {
        throw ArgumentError(QStringLiteral("Informe um valor maior que zero."));
    }
    // The settlement may name another source account than the one planned, and that one could be
    // the transfer's destination.
    if (entry.type == TransactionType::transfer && entry.toAccountId == settlement.accountId) {
        throw ArgumentError(QStringLiteral("A conta de origem e a de destino precisam ser diferentes."));
    }
    TransactionsCompanion row;
    row.updatedAt = _db.clock().nowUtc();
    row.status = TransactionStatus::paid;
    row.amountCents = settlement.amountCents;
    row.date = settlement.date;
    row.accountId = std::optional<QString>(settlement.accountId);
    // An entry dated 2025-03-10 without a due date and settled on 2025-03-12 gets due date
    // 2025-03-10 and date 2025-03-12. A due date already set is written back unchanged.
    row.dueDate = std::optional<QString>(entry.dueDate.value_or(entry.date));
    co_await _db.update(row, queries::byId(entry.id));
}

QCoro::Task<void> TransactionsRepository::remove(QString id)
{
    co_await _db.update(softDeleted(_db.clock().nowUtc()), queries::byId(id));
}

}  // namespace vorlek
