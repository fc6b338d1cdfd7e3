#pragma once

#include "core/clock.h"
#include "data/database/batch.h"
#include "data/database/connection.h"
#include "data/database/list_changes.h"
#include "data/database/query.h"
#include "data/database/schema.h"
#include "data/database/transaction_context.h"
#include "data/database/watch_order.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <QCoroTask>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <exception>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorlek {

template<TableRecord R>
class Watch;

// The open database of one profile, at schema version 5. Lives on the UI thread; every
// operation is a task that runs on the connection's worker thread:
//   auto accounts = co_await db.select<Account>(Query{.where = "deleted_at IS NULL", .orderBy = "sort_order"});
//   co_await db.insert(AccountsCompanion::insert(id, now, now, name, type, color, icon));
//   co_await db.update(AccountsCompanion{.updatedAt = now, .archived = true}, Query{.where = "id = ?", .args = {id}});
//   co_await db.upsert(record);                       // INSERT ... ON CONFLICT(key) DO UPDATE SET ...
//   co_await db.transaction([rows](TransactionContext &tx) { for (auto &r : rows) tx.insert(r); });
//   auto watch = db.watch<Account>(Query{}, [](const QList<Account> &rows) { ... });
// A transaction closure runs synchronously on the worker between BEGIN and COMMIT; it must
// capture by value and must not touch UI objects. Inserts, upserts and updates validate the row
// first (InvalidRowException); the database's own errors arrive as SqliteException.
//
// Nothing runs until the first operation, which opens the file, creates or upgrades the schema
// and switches foreign keys on. A failed creation or upgrade fails every later operation too; a
// failed set-up of the connection (wrong key) is tried again by the next one.
//
// tablesUpdated carries, after each commit, the SQL names of the tables it wrote, and
// changesCommitted the rows it wrote; a rolled-back transaction or savepoint sends nothing.
class AppDatabase : public QObject {
    Q_OBJECT

public:
    static constexpr int schemaVersion = 5;

    explicit AppDatabase(std::unique_ptr<Connection> connection, std::shared_ptr<const Clock> clock = {},
                         schema::BeforeUpgrade beforeUpgrade = {});
    ~AppDatabase() override;

    template<TableRecord R>
    QCoro::Task<std::vector<R>> select(Query query = {});
    template<TableRecord R>
    QCoro::Task<R> single(Query query);
    template<TableRecord R>
    QCoro::Task<std::optional<R>> singleOrNull(Query query);
    template<TableRecord R>
    QCoro::Task<qint64> count(Query query = {});

    template<typename Row>
        requires TableRecord<Row> || TableCompanion<Row>
    QCoro::Task<qint64> insert(Row row);
    template<typename Row>
        requires TableRecord<Row> || TableCompanion<Row>
    QCoro::Task<void> upsert(Row row);
    template<TableCompanion C>
    QCoro::Task<qint64> update(C row, Query where);
    template<TableRecord R>
    QCoro::Task<qint64> deleteWhere(Query where = {});

    template<typename F>
    auto transaction(F body) -> QCoro::Task<std::invoke_result_t<F &, TransactionContext &>>;
    // A transaction that nobody awaits; see Connection::postJob.
    void postTransaction(std::function<void(TransactionContext &)> body);
    QCoro::Task<void> batch(Batch batch);

    QCoro::Task<std::vector<Row>> customSelect(QString sql, std::vector<SqlValue> args = {});
    QCoro::Task<qint64> customStatement(QString sql, std::vector<SqlValue> args = {});

    // Emits the current rows at once and again after every commit that wrote the table; stops
    // when the returned handle is destroyed. Rows of equal order come in rowid order. After a
    // commit that names its rows, only those rows are read again and moved into place; the list
    // is shared with the receiver, not copied. A receiver that keeps the list it was given
    // passes onRelease: it runs right before the list is patched in place, while the receiver
    // still shares it, and must drop the receiver's copy (the next onRows follows at once), so
    // that the patch does not copy every row.
    template<TableRecord R>
    Watch<R> watch(Query query, std::function<void(const QList<R> &)> onRows,
        std::function<void(std::exception_ptr)> onError = {}, std::function<void()> onRelease = {});
    // The same, telling the receiver with each list what changed since the list before it: the
    // rows a patch touched, or everything after a full read. A receiver that derives figures
    // from the list updates them from the touched rows alone.
    template<TableRecord R>
    Watch<R> watchChanges(Query query, std::function<void(const QList<R> &, const ListChanges<R> &)> onRows,
        std::function<void(std::exception_ptr)> onError = {}, std::function<void()> onRelease = {});

    // The rows that the running watches left out of their lists because they make no record
    // (UnreadableRow), each counted once however many watches met it: of every table, or of one.
    // unreadableRowsChanged follows a change of them, in a later turn of the event loop.
    qsizetype unreadableRowCount() const;
    qsizetype unreadableRowCount(const TableDescriptor &table) const;
    // What a reader other than a watch (an aggregate over a table) left out now: sorted rowids of
    // `table`, none to forget the reader.
    void noteUnreadableRows(const void *reader, const char *table, std::vector<qint64> rowids)
    {
        noteUnreadable(reader, table, std::move(rowids), {});
    }

    // Ends the connection; a closed database is not opened again.
    QCoro::Task<void> close();
    bool isClosed() const { return _connection->isClosed(); }
    bool hasQueuedWork() const { return _connection->hasQueuedWork(); }

    const Clock &clock() const { return *_clock; }

signals:
    void tablesUpdated(const QSet<QString> &tables);
    void changesCommitted(const std::shared_ptr<const ChangeSet> &changes);
    void unreadableRowsChanged();

private:
    template<TableRecord>
    friend class Watch;

    template<typename T>
    QCoro::Task<T> onWorker(std::function<T(TransactionContext &)> job);

    // What one watch left out now (sorted rowids; none forgets the watch), and the rows it met
    // for the first time, whose refusal goes to the debug output.
    void noteUnreadable(const void *watch, const char *table, std::vector<qint64> rowids,
        const std::vector<UnreadableRow> &fresh);

    struct UnreadableOfWatch {
        const char *table;
        std::vector<qint64> rowids;
    };
    std::map<const void *, UnreadableOfWatch> _unreadable;
    bool _unreadableChangePending = false;

    std::unique_ptr<Connection> _connection;
    std::shared_ptr<const Clock> _clock;
};

// A running watch; destroying it stops the updates.
template<TableRecord R>
class Watch {
public:
    Watch() = default;
    Watch(Watch &&) noexcept = default;
    Watch &operator=(Watch &&other) noexcept
    {
        stop();
        _state = std::move(other._state);
        _link = std::exchange(other._link, {});
        return *this;
    }
    ~Watch() { stop(); }

    void stop()
    {
        if (_state) {
            _state->active = false;
            QObject::disconnect(_link);
            if (!_state->unreadable.empty() && _state->database) {
                _state->database->noteUnreadable(_state.get(), RecordTraits<R>::table.sqlName, {}, {});
            }
            if (_state.use_count() == 1 && _state->database && _state->rows.size() >= longList) {
                releaseOnWorker(*_state->database, std::move(_state->rows));
            }
            _state.reset();
        }
    }

private:
    friend class AppDatabase;
    // A list this long takes the thread that frees it a noticeable while.
    static constexpr qsizetype longList = 4096;
    struct State {
        QPointer<AppDatabase> database;
        Query query;  // the caller's, with rowid as the last ordering term
        // How to place a changed row; nullopt when the list can only be read again whole.
        std::optional<std::vector<OrderTerm>> order;
        std::function<void(const QList<R> &, const ListChanges<R> &)> onRows;
        std::function<void(std::exception_ptr)> onError;
        std::function<void()> onRelease;
        bool active = true;
        bool haveList = false;
        QList<R> rows;
        std::vector<qint64> rowids;  // beside rows, position by position
        std::vector<qint64> unreadable;  // sorted: rows of the query left out of the list
    };
    struct Rows {
        QList<R> rows;
        std::vector<qint64> rowids;
        std::vector<UnreadableRow> unreadable;
    };
    // Re-reading a few rows by rowid pays off while they are a small part of the list.
    static bool worthPatching(const State &state, const TableChanges &changes)
    {
        const auto count = static_cast<std::size_t>(changes.rowids.size());
        return state.order && !changes.allRows && count <= std::max<std::size_t>(64, state.rowids.size() / 8);
    }
    static void onCommit(const std::shared_ptr<State> &state, const ChangeSet &changes);
    static QCoro::Task<void> refresh(std::shared_ptr<State> state);
    static QCoro::Task<void> patch(std::shared_ptr<State> state, std::vector<qint64> changed);
    static ListChanges<R> apply(State &state, const std::vector<qint64> &changed, Rows fresh);
    static void place(State &state, qint64 rowid, R record, ListChanges<R> &changes);
    static QCoro::Task<void> releaseOnWorker(AppDatabase &database, QList<R> rows);
    static void reserveWithRoom(QList<R> &rows, qsizetype count);
    static void insertRow(QList<R> &rows, qsizetype index, R record);
    static void removeRow(QList<R> &rows, qsizetype index);
    static std::vector<SqlValue> orderKeyOf(const State &state, const R &record);
    static bool before(const State &state, const std::vector<SqlValue> &key, qint64 rowid, qsizetype index);
    static void emitRows(State &state, const ListChanges<R> &changes);
    static void setUnreadable(State &state, std::vector<qint64> rowids, const std::vector<UnreadableRow> &fresh);
    static std::vector<qint64> sortedRowids(const std::vector<UnreadableRow> &rows);

    std::shared_ptr<State> _state;
    QMetaObject::Connection _link;
};

// --- implementation -----------------------------------------------------------------------

template<typename T>
QCoro::Task<T> AppDatabase::onWorker(std::function<T(TransactionContext &)> job)
{
    return _connection->run<T>([job = std::move(job)](SqlSession &session) -> T {
        TransactionContext tx(session);
        return job(tx);
    });
}

template<TableRecord R>
QCoro::Task<std::vector<R>> AppDatabase::select(Query query)
{
    return onWorker<std::vector<R>>([query = std::move(query)](TransactionContext &tx) { return tx.select<R>(query); });
}

template<TableRecord R>
QCoro::Task<R> AppDatabase::single(Query query)
{
    return onWorker<R>([query = std::move(query)](TransactionContext &tx) { return tx.single<R>(query); });
}

template<TableRecord R>
QCoro::Task<std::optional<R>> AppDatabase::singleOrNull(Query query)
{
    return onWorker<std::optional<R>>(
        [query = std::move(query)](TransactionContext &tx) { return tx.singleOrNull<R>(query); });
}

template<TableRecord R>
QCoro::Task<qint64> AppDatabase::count(Query query)
{
    return onWorker<qint64>([query = std::move(query)](TransactionContext &tx) { return tx.count<R>(query); });
}

template<typename Row>
    requires TableRecord<Row> || TableCompanion<Row>
QCoro::Task<qint64> AppDatabase::insert(Row row)
{
    return onWorker<qint64>([row = std::move(row)](TransactionContext &tx) { return tx.insert(row); });
}

template<typename Row>
    requires TableRecord<Row> || TableCompanion<Row>
QCoro::Task<void> AppDatabase::upsert(Row row)
{
    return onWorker<void>([row = std::move(row)](TransactionContext &tx) { tx.upsert(row); });
}

template<TableCompanion C>
QCoro::Task<qint64> AppDatabase::update(C row, Query where)
{
    return onWorker<qint64>(
        [row = std::move(row), where = std::move(where)](TransactionContext &tx) { return tx.update(row, where); });
}

template<TableRecord R>
QCoro::Task<qint64> AppDatabase::deleteWhere(Query where)
{
    return onWorker<qint64>([where = std::move(where)](TransactionContext &tx) { return tx.deleteWhere<R>(where); });
}

template<typename F>
auto AppDatabase::transaction(F body) -> QCoro::Task<std::invoke_result_t<F &, TransactionContext &>>
{
    using T = std::invoke_result_t<F &, TransactionContext &>;
    return onWorker<T>([body = std::move(body)](TransactionContext &tx) mutable -> T {
        if constexpr (std::is_void_v<T>) {
            tx.transaction([&] { body(tx); });
        } else {
            std::optional<T> result;
            tx.transaction([&] { result.emplace(body(tx)); });
            return std::move(*result);
        }
    });
}

template<TableRecord R>
Watch<R> AppDatabase::watch(Query query, std::function<void(const QList<R> &)> onRows,
    std::function<void(std::exception_ptr)> onError, std::function<void()> onRelease)
{
    std::function<void(const QList<R> &, const ListChanges<R> &)> withChanges;
    if (onRows) {
        withChanges = [onRows = std::move(onRows)](const QList<R> &rows, const ListChanges<R> &) { onRows(rows); };
    }
    return watchChanges<R>(std::move(query), std::move(withChanges), std::move(onError), std::move(onRelease));
}

template<TableRecord R>
Watch<R> AppDatabase::watchChanges(Query query, std::function<void(const QList<R> &, const ListChanges<R> &)> onRows,
    std::function<void(std::exception_ptr)> onError, std::function<void()> onRelease)
{
    using State = typename Watch<R>::State;
    Watch<R> handle;
    auto state = std::make_shared<State>();
    state->database = this;
    state->order = query.limit ? std::nullopt : patchableOrder(RecordTraits<R>::table, query.orderBy);
    query.orderBy = query.orderBy.trimmed().isEmpty() ? QStringLiteral("rowid")
                                                      : query.orderBy + QStringLiteral(", rowid");
    state->query = std::move(query);
    state->onRows = std::move(onRows);
    state->onError = std::move(onError);
    state->onRelease = std::move(onRelease);
    handle._state = state;
    std::weak_ptr<State> weak = state;
    handle._link = connect(this, &AppDatabase::changesCommitted, this,
        [weak](const std::shared_ptr<const ChangeSet> &changes) {
            if (auto locked = weak.lock()) {
                Watch<R>::onCommit(locked, *changes);
            }
        });
    Watch<R>::refresh(state);
    return handle;
}

template<TableRecord R>
void Watch<R>::onCommit(const std::shared_ptr<State> &state, const ChangeSet &changes)
{
    const auto found = changes.constFind(QLatin1String(RecordTraits<R>::table.sqlName));
    if (found == changes.constEnd()) {
        return;
    }
    if (!state->haveList || !worthPatching(*state, *found)) {
        refresh(state);
        return;
    }
    std::vector<qint64> changed(found->rowids.begin(), found->rowids.end());
    std::sort(changed.begin(), changed.end());
    patch(state, std::move(changed));
}

template<TableRecord R>
QCoro::Task<void> Watch<R>::refresh(std::shared_ptr<State> state)
{
    if (!state->database) {
        co_return;
    }
    try {
        Rows fresh = co_await state->database->template onWorker<Rows>([query = state->query](TransactionContext &tx) {
            Rows rows;
            if (!query.limit) {
                reserveWithRoom(rows.rows, tx.rowCountEstimate(RecordTraits<R>::table));
            }
            tx.selectWithRowids<R>(query, rows.rows, rows.rowids);
            rows.unreadable = tx.unreadableRows();
            return rows;
        });
        state->rows = std::move(fresh.rows);
        state->rowids = std::move(fresh.rowids);
        state->haveList = true;
        setUnreadable(*state, sortedRowids(fresh.unreadable), fresh.unreadable);
        emitRows(*state, ListChanges<R>{});
    } catch (...) {
        state->haveList = false;
        if (state->active && state->onError) {
            state->onError(std::current_exception());
        }
    }
}

template<TableRecord R>
QCoro::Task<void> Watch<R>::patch(std::shared_ptr<State> state, std::vector<qint64> changed)
{
    if (!state->database) {
        co_return;
    }
    bool failed = false;
    try {
        Query byRowid;
        byRowid.where = state->query.where.isEmpty()
            ? QStringLiteral("rowid = ?")
            : QStringLiteral("rowid = ? AND (") + state->query.where + QLatin1Char(')');
        byRowid.args.reserve(state->query.args.size() + 1);
        byRowid.args.emplace_back(qint64(0));
        byRowid.args.insert(byRowid.args.end(), state->query.args.begin(), state->query.args.end());
        Rows fresh = co_await state->database->template onWorker<Rows>(
            [byRowid = std::move(byRowid), changed](TransactionContext &tx) mutable {
                Rows rows;
                for (const qint64 rowid : changed) {
                    byRowid.args.front() = rowid;
                    tx.selectWithRowids<R>(byRowid, rows.rows, rows.rowids);
                }
                rows.unreadable = tx.unreadableRows();
                return rows;
            });
        // Without the list this patch was meant for (its read failed), read it whole.
        failed = !state->haveList;
        if (!failed) {
            // The changed rows are left out now exactly when they could not be read again.
            std::vector<qint64> unreadable;
            std::set_difference(state->unreadable.begin(), state->unreadable.end(), changed.begin(), changed.end(),
                std::back_inserter(unreadable));
            const std::vector<qint64> met = sortedRowids(fresh.unreadable);
            std::vector<qint64> now;
            std::set_union(unreadable.begin(), unreadable.end(), met.begin(), met.end(), std::back_inserter(now));
            const std::vector<UnreadableRow> freshRows = std::move(fresh.unreadable);
            const ListChanges<R> changes = apply(*state, changed, std::move(fresh));
            setUnreadable(*state, std::move(now), freshRows);
            emitRows(*state, changes);
        }
    } catch (...) {
        failed = true;
    }
    if (failed) {
        co_await refresh(state);
    }
}

template<TableRecord R>
ListChanges<R> Watch<R>::apply(State &state, const std::vector<qint64> &changed, Rows fresh)
{
    // The receiver lets go of its copy first: a shared list would be copied whole by the first
    // change below.
    if (state.active && state.onRows && state.onRelease && !state.rows.isDetached()) {
        state.onRelease();
    }
    ListChanges<R> changes{.everything = false, .before = {}, .after = {}};
    // Rows that no longer match leave the list; the others take their new place.
    std::vector<qint64> gone;
    std::set_difference(changed.begin(), changed.end(), fresh.rowids.begin(), fresh.rowids.end(),
        std::back_inserter(gone));
    for (const qint64 rowid : gone) {
        const auto at = std::find(state.rowids.begin(), state.rowids.end(), rowid);
        if (at != state.rowids.end()) {
            const auto index = at - state.rowids.begin();
            state.rowids.erase(at);
            changes.before.push_back(std::move(state.rows[index]));
            removeRow(state.rows, index);
        }
    }
    changes.after.reserve(static_cast<std::size_t>(fresh.rows.size()));
    for (qsizetype i = 0; i < fresh.rows.size(); ++i) {
        place(state, fresh.rowids[static_cast<std::size_t>(i)], std::move(fresh.rows[i]), changes);
    }
    return changes;
}

template<TableRecord R>
void Watch<R>::place(State &state, qint64 rowid, R record, ListChanges<R> &changes)
{
    const std::vector<SqlValue> key = orderKeyOf(state, record);
    changes.after.push_back(record);
    const auto at = std::find(state.rowids.begin(), state.rowids.end(), rowid);
    if (at != state.rowids.end()) {
        const auto index = at - state.rowids.begin();
        const bool stays = (index == 0 || before(state, key, rowid, index - 1) == false)
            && (index + 1 == state.rows.size() || before(state, key, rowid, index + 1));
        if (stays) {
            changes.before.push_back(std::exchange(state.rows[index], std::move(record)));
            return;
        }
        state.rowids.erase(at);
        changes.before.push_back(std::move(state.rows[index]));
        removeRow(state.rows, index);
    }
    // The first position whose row sorts after the new one.
    qsizetype low = 0;
    qsizetype high = state.rows.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (before(state, key, rowid, middle)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    state.rowids.insert(state.rowids.begin() + low, rowid);
    insertRow(state.rows, low, std::move(record));
}

// Freeing a million records takes a good part of a second, which would hold up the lock screen:
// the worker frees a long list instead, once the receiver let go of it too, before the file
// closes.
template<TableRecord R>
QCoro::Task<void> Watch<R>::releaseOnWorker(AppDatabase &database, QList<R> rows)
{
    try {
        co_await database.template onWorker<void>([rows = std::move(rows)](TransactionContext &) mutable { rows = QList<R>(); });
    } catch (...) {
        // The connection is gone: the list was freed here.
    }
}

// Room for `count` rows and for the rows later patches add at either end. The room is address
// space only until a row is written there, so it costs no memory on the dashboard.
template<TableRecord R>
void Watch<R>::reserveWithRoom(QList<R> &rows, qsizetype count)
{
    if (count < 1024) {
        return;
    }
    const qsizetype room = count / 16;
    // QList keeps free space before its first row (it grows there on prepend), and an empty
    // list's first row may start anywhere in its buffer.
    const auto [header, data] = QTypedArrayData<R>::allocate(count + 2 * room);
    if (header) {
        rows = QList<R>(QArrayDataPointer<R>(header, data + room, 0));
    }
}

// A list opens a gap by moving the rows after it. Rows near the front (the newest entries of a
// list ordered newest first) instead go in at the front, into the room a full read leaves there
// (`reserveWithRoom`), and the rows before the gap move up by one: at most half the list moves,
// and it never moves into a new buffer while the room lasts.
template<TableRecord R>
void Watch<R>::insertRow(QList<R> &rows, qsizetype index, R record)
{
    if (index >= rows.size() / 2) {
        rows.insert(index, std::move(record));
        return;
    }
    rows.prepend(std::move(record));
    if constexpr (QTypeInfo<R>::isRelocatable) {
        // Records may move as bytes (records.h): one memmove instead of a move per row.
        R *data = rows.data();
        alignas(R) std::byte held[sizeof(R)];
        std::memcpy(static_cast<void *>(held), static_cast<const void *>(data), sizeof(R));
        std::memmove(static_cast<void *>(data), static_cast<const void *>(data + 1), static_cast<std::size_t>(index) * sizeof(R));
        std::memcpy(static_cast<void *>(data + index), static_cast<const void *>(held), sizeof(R));
    } else {
        std::rotate(rows.begin(), rows.begin() + 1, rows.begin() + index + 1);
    }
}

// A list closes a gap by moving the rows after it; records are large, and in a list of a million
// a row near the front (the newest entries of a list ordered newest first) would move nearly all
// of them. Moving the rows before it instead lets the list shrink at its front, which leaves room
// there for the next new row.
template<TableRecord R>
void Watch<R>::removeRow(QList<R> &rows, qsizetype index)
{
    if (index >= rows.size() / 2) {
        rows.removeAt(index);
        return;
    }
    std::move_backward(rows.begin(), rows.begin() + index, rows.begin() + index + 1);
    rows.removeFirst();
}

template<TableRecord R>
std::vector<SqlValue> Watch<R>::orderKeyOf(const State &state, const R &record)
{
    std::vector<SqlValue> key;
    key.reserve(state.order->size());
    for (const OrderTerm &term : *state.order) {
        key.push_back(orderKey(term, codec::recordColumnValue(record, term.column)));
    }
    return key;
}

// Whether the row of this key and rowid sorts before the row at index.
template<TableRecord R>
bool Watch<R>::before(const State &state, const std::vector<SqlValue> &key, qint64 rowid, qsizetype index)
{
    const R &other = state.rows[index];
    for (std::size_t i = 0; i < key.size(); ++i) {
        const OrderTerm &term = (*state.order)[i];
        int order = compareSqlValues(key[i], orderKey(term, codec::recordColumnValue(other, term.column)));
        if (term.descending) {
            order = -order;
        }
        if (order != 0) {
            return order < 0;
        }
    }
    return rowid < state.rowids[static_cast<std::size_t>(index)];
}

template<TableRecord R>
std::vector<qint64> Watch<R>::sortedRowids(const std::vector<UnreadableRow> &rows)
{
    std::vector<qint64> rowids;
    rowids.reserve(rows.size());
    for (const UnreadableRow &row : rows) {
        rowids.push_back(row.rowid);
    }
    std::sort(rowids.begin(), rowids.end());
    rowids.erase(std::unique(rowids.begin(), rowids.end()), rowids.end());
    return rowids;
}

// Tells the database what this watch leaves out now, when that changed; the healthy path (none
// before, none now) costs one comparison.
template<TableRecord R>
void Watch<R>::setUnreadable(State &state, std::vector<qint64> rowids, const std::vector<UnreadableRow> &fresh)
{
    if (rowids == state.unreadable) {
        return;
    }
    std::vector<UnreadableRow> met;
    for (const UnreadableRow &row : fresh) {
        if (!std::binary_search(state.unreadable.begin(), state.unreadable.end(), row.rowid)) {
            met.push_back(row);
        }
    }
    state.unreadable = std::move(rowids);
    if (state.database && state.active) {
        state.database->noteUnreadable(&state, RecordTraits<R>::table.sqlName, state.unreadable, met);
    }
}

template<TableRecord R>
void Watch<R>::emitRows(State &state, const ListChanges<R> &changes)
{
    if (state.active && state.onRows) {
        state.onRows(state.rows, changes);
    }
}

// Every table's operations are compiled once, in table_operations.cpp, and not again in each file
// that uses them. Watches stay with their users: each table has few, and most tables none.
#define VORLEK_APP_DATABASE_OPERATIONS(kind, R, C)                                                        \
    kind QCoro::Task<std::vector<R>> AppDatabase::select<R>(Query);                                        \
    kind QCoro::Task<R> AppDatabase::single<R>(Query);                                                     \
    kind QCoro::Task<std::optional<R>> AppDatabase::singleOrNull<R>(Query);                                \
    kind QCoro::Task<qint64> AppDatabase::count<R>(Query);                                                 \
    kind QCoro::Task<qint64> AppDatabase::insert<R>(R);                                                    \
    kind QCoro::Task<qint64> AppDatabase::insert<C>(C);                                                    \
    kind QCoro::Task<void> AppDatabase::upsert<R>(R);                                                      \
    kind QCoro::Task<void> AppDatabase::upsert<C>(C);                                                      \
    kind QCoro::Task<qint64> AppDatabase::update<C>(C, Query);                                             \
    kind QCoro::Task<qint64> AppDatabase::deleteWhere<R>(Query);
VORLEK_FOR_EACH_TABLE(VORLEK_APP_DATABASE_OPERATIONS, extern template)
extern template QCoro::Task<void> AppDatabase::onWorker<void>(std::function<void(TransactionContext &)>);
extern template QCoro::Task<qint64> AppDatabase::onWorker<qint64>(std::function<qint64(TransactionContext &)>);

}  // namespace vorlek
