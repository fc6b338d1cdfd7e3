#pragma once

#include "core/huge_pages.h"
#include "data/database/query.h"
#include "data/database/record_codec.h"
#include "data/database/row_order.h"
#include "data/database/sql_session.h"
#include "data/database/validation.h"

#include <QList>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace vorlek {

class Batch;

// A row that a typed read left out of its list: its stored values make no record (a value of
// another type, a name that no enumeration has, a null where none may be), as a file altered
// from outside can hold. One such row must not cost the person every other row.
struct UnreadableRow {
    const char *table;
    qint64 rowid;  // 0 when the read did not select rowids
    std::exception_ptr error;  // the codec's refusal, for the debug output and for reads of one row
};

// The typed operations, synchronous, on the connection's worker thread. AppDatabase runs each
// of its operations through one of these; a transaction closure receives one and may call any
// of them, all inside the same BEGIN ... COMMIT:
//   co_await db.transaction([row](TransactionContext &tx) {
//       tx.insert(row);
//       tx.update(TransactionsCompanion{.updatedAt = now}, Query{.where = "id = ?", .args = {id}});
//   });
// Inserts, upserts and updates validate the row first (InvalidRowException); SQL checks and
// constraints fail with SqliteException. The reads of lists leave out the rows that make no
// record and note them (`unreadableRows`); a read of one row fails with the codec's error.
class TransactionContext {
public:
    explicit TransactionContext(SqlSession &session) : _session(session) {}

    template<TableRecord R>
    std::vector<R> select(const Query &query = {});
    // The same rows with each one's rowid beside it, for watches that patch their lists.
    template<TableRecord R>
    void selectWithRowids(const Query &query, QList<R> &records, std::vector<qint64> &rowids);
    // Exactly one row; StateError otherwise.
    template<TableRecord R>
    R single(const Query &query);
    // At most one row; StateError for more.
    template<TableRecord R>
    std::optional<R> singleOrNull(const Query &query);
    template<TableRecord R>
    qint64 count(const Query &query = {});

    // Returns the new row's rowid.
    template<TableCompanion C>
    qint64 insert(const C &row);
    template<TableRecord R>
    qint64 insert(const R &record);
    // Insert, or on a conflict of the primary key set every column the row holds.
    template<TableCompanion C>
    void upsert(const C &row);
    template<TableRecord R>
    void upsert(const R &record);
    // Sets the present columns on the rows that match; returns the number of changed rows.
    template<TableCompanion C>
    qint64 update(const C &row, const Query &where);
    // Physically removes the rows that match (every row for an empty filter).
    template<TableRecord R>
    qint64 deleteWhere(const Query &where = {});

    std::vector<Row> customSelect(const QString &sql, const std::vector<SqlValue> &args = {});
    qint64 customStatement(const QString &sql, const std::vector<SqlValue> &args = {});

    // Runs the batch's statements in order, inside a savepoint when already in a transaction.
    void run(const Batch &batch);
    // A nested block: a savepoint inside the enclosing transaction.
    void transaction(const std::function<void()> &body) { _session.transaction(body); }

    SqlSession &session() { return _session; }

    // The columns of R's table as a select list, in the record's order: a query of its own can
    // read records among other columns with `readRecordAt`.
    template<TableRecord R>
    static QString recordColumns()
    {
        return columnList(RecordTraits<R>::table);
    }
    // Fills the record from the row's columns from `first` on, or notes the row (by `rowid`) as
    // unreadable and gives false, as the list reads do.
    template<TableRecord R>
    bool readRecordAt(R &record, const RowReader &row, int first, qint64 rowid)
    {
        return readOrNote(record, row, first, rowid);
    }
    // Every row of R's table in table order, read straight from the statement (the columns in
    // the record's order), for a reader that builds no list.
    template<TableRecord R>
    void forEachRow(const std::function<void(const RowReader &row)> &onRow)
    {
        readRows(RecordTraits<R>::table, Query{}, false, onRow);
    }
    // Roughly how many rows the table holds (its largest rowid), to size a full read's list once.
    qsizetype rowCountEstimate(const TableDescriptor &table);
    // What a read of `query` should reserve: the table's estimate for a read of the whole table
    // (its live rows), none for a limited one or one narrowed by bound values, which keeps few
    // rows: a list that grows costs less than a whole table's reserve touched by huge pages.
    qsizetype expectedRows(const TableDescriptor &table, const Query &query)
    {
        return query.limit || !query.args.empty() ? 0 : rowCountEstimate(table);
    }

    // The rows that this context's reads left out so far, in the order they were met.
    const std::vector<UnreadableRow> &unreadableRows() const { return _unreadable; }

private:
    friend class Batch;
    using Values = std::vector<std::optional<SqlValue>>;
    enum class Conflict { fail, update };

    qint64 insertValues(const TableDescriptor &table, const Values &values, Conflict conflict);
    qint64 updateValues(const TableDescriptor &table, const Values &values, const Query &where);
    qint64 deleteRows(const TableDescriptor &table, const Query &where);
    qint64 countRows(const TableDescriptor &table, const Query &query);
    static QString columnList(const TableDescriptor &table);
    void readRows(const TableDescriptor &table, const Query &query, bool withRowid,
        const std::function<void(const RowReader &row)> &onRow);
    [[noreturn]] static void throwRowCount(qsizetype count, bool exactlyOne);
    // Fills the record from the row, or notes the row as unreadable and tells so.
    template<TableRecord R>
    bool readOrNote(R &record, const RowReader &row, int first, qint64 rowid);
    void noteUnreadable(const TableDescriptor &table, qint64 rowid);
    // Rethrows the refusal of the first row noted since `noted`, for reads of one row.
    void rethrowUnreadableSince(std::size_t noted) const;
    // Reads the rows of a query whose order SortKeys can write in table order and sorts them
    // once; false, with nothing read, for any other query.
    template<TableRecord R, typename List>
    bool selectInMemoryOrder(const Query &query, List &records, std::vector<qint64> *rowids);

    template<TableRecord R>
    static Values recordValues(const R &record)
    {
        Values values;
        for (auto &column : codec::recordColumns(record)) {
            values.emplace_back(std::move(column.second));
        }
        return values;
    }

    SqlSession &_session;
    std::vector<UnreadableRow> _unreadable;
};

template<TableRecord R>
bool TransactionContext::readOrNote(R &record, const RowReader &row, int first, qint64 rowid)
{
    try {
        codec::readRecordInto(record, row, first);
        return true;
    } catch (const VorlekError &) {
        noteUnreadable(RecordTraits<R>::table, rowid);
        return false;
    }
}

template<TableRecord R>
std::vector<R> TransactionContext::select(const Query &query)
{
    std::vector<R> records;
    if (selectInMemoryOrder<R>(query, records, nullptr)) {
        return records;
    }
    if (const qsizetype estimate = expectedRows(RecordTraits<R>::table, query); estimate > 0) {
        records.reserve(static_cast<std::size_t>(estimate));
        adviseHugePages(records.data(), records.capacity() * sizeof(R));
    }
    readRows(RecordTraits<R>::table, query, false, [&](const RowReader &row) {
        if (!readOrNote(records.emplace_back(), row, 0, 0)) {
            records.pop_back();
        }
    });
    // A filter that kept few of the rows leaves most of the reserve unused.
    if (records.size() < records.capacity() / 2) {
        records.shrink_to_fit();
    }
    return records;
}

template<TableRecord R, typename List>
bool TransactionContext::selectInMemoryOrder(const Query &query, List &records, std::vector<qint64> *rowids)
{
    const TableDescriptor &table = RecordTraits<R>::table;
    if (query.limit || !records.empty()) {
        return false;
    }
    std::optional<std::vector<OrderTerm>> terms = inMemoryOrder(table, query.orderBy);
    if (!terms) {
        return false;
    }
    Query scan = query;
    scan.orderBy.clear();
    const qsizetype estimate = expectedRows(table, query);
    records.reserve(estimate);
    // The reserve is counted from the first item: a QList may keep free space before it.
    adviseHugePages(records.data(), static_cast<std::size_t>(estimate) * sizeof(R));
    if (rowids) {
        rowids->reserve(static_cast<std::size_t>(estimate));
    }
    SortKeys keys(std::move(*terms), 1);
    keys.reserve(static_cast<std::size_t>(estimate));
    const std::size_t noted = _unreadable.size();
    readRows(table, scan, true, [&](const RowReader &row) {
        const qint64 rowid = row.integer(0);
        if (!readOrNote(records.emplace_back(), row, 1, rowid)) {
            records.pop_back();
            return;
        }
        keys.add(row);
        if (rowids) {
            rowids->push_back(rowid);
        }
    });
    if (!keys.supported()) {
        records = List();
        if (rowids) {
            rowids->clear();
        }
        // The read in SQL order that follows meets the same rows again.
        _unreadable.resize(noted);
        return false;
    }
    // A filter that kept few of the rows leaves most of the reserve unused.
    if (static_cast<qsizetype>(records.size()) < estimate / 2) {
        records.shrink_to_fit();
    }
    std::vector<std::uint32_t> order = keys.order();
    if (rowids) {
        applyOrder(*rowids, order);
    }
    applyOrder(records, std::move(order));
    return true;
}

template<TableRecord R>
void TransactionContext::selectWithRowids(const Query &query, QList<R> &records, std::vector<qint64> &rowids)
{
    if (selectInMemoryOrder<R>(query, records, &rowids)) {
        return;
    }
    readRows(RecordTraits<R>::table, query, true, [&](const RowReader &row) {
        const qint64 rowid = row.integer(0);
        if (readOrNote(records.emplace_back(), row, 1, rowid)) {
            rowids.push_back(rowid);
        } else {
            records.pop_back();
        }
    });
}

template<TableRecord R>
R TransactionContext::single(const Query &query)
{
    const std::size_t noted = _unreadable.size();
    auto records = select<R>(query);
    rethrowUnreadableSince(noted);
    if (records.size() != 1) {
        throwRowCount(static_cast<qsizetype>(records.size()), true);
    }
    return std::move(records.front());
}

template<TableRecord R>
std::optional<R> TransactionContext::singleOrNull(const Query &query)
{
    const std::size_t noted = _unreadable.size();
    auto records = select<R>(query);
    rethrowUnreadableSince(noted);
    if (records.size() > 1) {
        throwRowCount(static_cast<qsizetype>(records.size()), false);
    }
    if (records.empty()) {
        return std::nullopt;
    }
    return std::move(records.front());
}

template<TableRecord R>
qint64 TransactionContext::count(const Query &query)
{
    return countRows(RecordTraits<R>::table, query);
}

template<TableCompanion C>
qint64 TransactionContext::insert(const C &row)
{
    validateRow(row, WriteKind::insert);
    return insertValues(CompanionTraits<C>::table, codec::companionValues(row), Conflict::fail);
}

template<TableRecord R>
qint64 TransactionContext::insert(const R &record)
{
    validateRow(record, WriteKind::insert);
    return insertValues(RecordTraits<R>::table, recordValues(record), Conflict::fail);
}

template<TableCompanion C>
void TransactionContext::upsert(const C &row)
{
    validateRow(row, WriteKind::insert);
    insertValues(CompanionTraits<C>::table, codec::companionValues(row), Conflict::update);
}

template<TableRecord R>
void TransactionContext::upsert(const R &record)
{
    validateRow(record, WriteKind::insert);
    insertValues(RecordTraits<R>::table, recordValues(record), Conflict::update);
}

template<TableCompanion C>
qint64 TransactionContext::update(const C &row, const Query &where)
{
    validateRow(row, WriteKind::update);
    return updateValues(CompanionTraits<C>::table, codec::companionValues(row), where);
}

template<TableRecord R>
qint64 TransactionContext::deleteWhere(const Query &where)
{
    return deleteRows(RecordTraits<R>::table, where);
}

// Every table's operations are compiled once, in table_operations.cpp, and not again in each
// file that calls them.
#define VORLEK_TRANSACTION_CONTEXT_OPERATIONS(kind, R, C)                                              \
    kind std::vector<R> TransactionContext::select<R>(const Query &);                                   \
    kind void TransactionContext::selectWithRowids<R>(const Query &, QList<R> &, std::vector<qint64> &); \
    kind R TransactionContext::single<R>(const Query &);                                                \
    kind std::optional<R> TransactionContext::singleOrNull<R>(const Query &);                           \
    kind qint64 TransactionContext::count<R>(const Query &);                                            \
    kind qint64 TransactionContext::insert<C>(const C &);                                               \
    kind qint64 TransactionContext::insert<R>(const R &);                                               \
    kind void TransactionContext::upsert<C>(const C &);                                                 \
    kind void TransactionContext::upsert<R>(const R &);                                                 \
    kind qint64 TransactionContext::update<C>(const C &, const Query &);                                \
    kind qint64 TransactionContext::deleteWhere<R>(const Query &);
VORLEK_FOR_EACH_TABLE(VORLEK_TRANSACTION_CONTEXT_OPERATIONS, extern template)

}  // namespace vorlek
