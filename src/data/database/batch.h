/*
 * Turns typed rows and records into closures that hold their encoded column values, queued in call
 * order until a TransactionContext, the friend that can reach the list, takes them. Checking and
 * encoding happen at the call, so changing the row afterwards does not alter the queued write;
 * only the SQL waits. Deletes and custom statements carry no row and are queued without
 * validation.
 */
#pragma once

#include "data/database/transaction_context.h"

#include <functional>
#include <vector>

namespace vorlek {

// A list of writes that runs inside one transaction (or inside the enclosing one). Each row is
// validated when it is added, so a bad row is refused before anything runs:
//   Batch batch;
//   for (const auto &row : rows) batch.insert(row);
//   co_await db.batch(std::move(batch));
class Batch {
public:
    template<TableCompanion C>
    void insert(const C &row)
    {
        // Runs before add(), so if it throws, this step is not queued and the earlier ones stay.
        validateRow(row, WriteKind::insert);
        add([values = codec::companionValues(row)](TransactionContext &tx) {
            tx.insertValues(CompanionTraits<C>::table, values, TransactionContext::Conflict::fail);
        });
    }
    template<TableRecord R>
    void insert(const R &record)
    {
        validateRow(record, WriteKind::insert);
        add([values = TransactionContext::recordValues(record)](TransactionContext &tx) {
            tx.insertValues(RecordTraits<R>::table, values, TransactionContext::Conflict::fail);
        });
    }
    template<TableCompanion C>
    void upsert(const C &row)
    {
        // Checked as an insert even here, because without a conflicting row the upsert creates a
        // new one.
        validateRow(row, WriteKind::insert);
        add([values = codec::companionValues(row)](TransactionContext &tx) {
            tx.insertValues(CompanionTraits<C>::table, values, TransactionContext::Conflict::update);
        });
    }
    template<TableRecord R>
    void upsert(const R &record)
    {
        validateRow(record, WriteKind::insert);
        add([values = TransactionContext::recordValues(record)](TransactionContext &tx) {
            tx.insertValues(RecordTraits<R>::table, values, TransactionContext::Conflict::update);
        });
    }
    template<TableCompanion C>
    void update(const C &row, const Query &where)
    {
        validateRow(row, WriteKind::update);
        // Copies the query too, since the caller's may be a temporary that is gone when the step
        // runs.
        add([values = codec::companionValues(row), where](TransactionContext &tx) {
            tx.updateValues(CompanionTraits<C>::table, values, where);
        });
    }
    // R cannot be deduced from the arguments, so callers must name it, as in
    // deleteWhere<R>(query).
    template<TableRecord R>
    void deleteWhere(const Query &where = {})
    {
        add([where](TransactionContext &tx) { tx.deleteRows(RecordTraits<R>::table, where); });
    }
    void customStatement(const QString &sql, const std::vector<SqlValue> &args = {})
    {
        add([sql, args](TransactionContext &tx) { tx.customStatement(sql, args); });
    }

    bool isEmpty() const { return _steps.empty(); }
    std::size_t size() const { return _steps.size(); }

private:
    friend class TransactionContext;
    void add(std::function<void(TransactionContext &)> step) { _steps.push_back(std::move(step)); }

    std::vector<std::function<void(TransactionContext &)>> _steps;
};

}  // namespace vorlek
