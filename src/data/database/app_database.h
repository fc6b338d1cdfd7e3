#pragma once

#include "core/clock.h"
#include "data/database/batch.h"
#include "data/database/connection.h"
#include "data/database/query.h"
#include "data/database/transaction_context.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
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
//   auto watch = db.watch<Account>(Query{}, [](const std::vector<Account> &rows) { ... });
// A transaction closure runs synchronously on the worker between BEGIN and COMMIT; it must
// capture by value and must not touch UI objects. Inserts, upserts and updates validate the row
// first (InvalidRowException); the database's own errors arrive as SqliteException.
//
// Nothing runs until the first operation, which opens the file, creates or upgrades the schema
// and switches foreign keys on. A failed creation or upgrade fails every later operation too; a
// failed set-up of the connection (wrong key) is tried again by the next one.
//
// tablesUpdated carries, after each commit, the SQL names of the tables it wrote; a rolled-back
// transaction sends nothing.
class AppDatabase : public QObject {
    Q_OBJECT

public:
    static constexpr int schemaVersion = 5;

    explicit AppDatabase(std::unique_ptr<Connection> connection, std::shared_ptr<const Clock> clock = {});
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
    QCoro::Task<void> batch(Batch batch);

    QCoro::Task<std::vector<Row>> customSelect(QString sql, std::vector<SqlValue> args = {});
    QCoro::Task<qint64> customStatement(QString sql, std::vector<SqlValue> args = {});

    // Emits the current rows at once and again after every commit that wrote the table; stops
    // when the returned handle is destroyed.
    template<TableRecord R>
    Watch<R> watch(Query query, std::function<void(const std::vector<R> &)> onRows,
        std::function<void(std::exception_ptr)> onError = {});

    // Ends the connection; a closed database is not opened again.
    QCoro::Task<void> close();
    bool isClosed() const { return _connection->isClosed(); }

    const Clock &clock() const { return *_clock; }

signals:
    void tablesUpdated(const QSet<QString> &tables);

private:
    template<typename T>
    QCoro::Task<T> onWorker(std::function<T(TransactionContext &)> job);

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
            _state.reset();
        }
    }

private:
    friend class AppDatabase;
    struct State {
        QPointer<AppDatabase> database;
        Query query;
        std::function<void(const std::vector<R> &)> onRows;
        std::function<void(std::exception_ptr)> onError;
        bool active = true;
    };
    static QCoro::Task<void> refresh(std::shared_ptr<State> state);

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
Watch<R> AppDatabase::watch(Query query, std::function<void(const std::vector<R> &)> onRows,
    std::function<void(std::exception_ptr)> onError)
{
    Watch<R> handle;
    handle._state = std::make_shared<typename Watch<R>::State>(
        typename Watch<R>::State{this, std::move(query), std::move(onRows), std::move(onError)});
    std::weak_ptr<typename Watch<R>::State> weak = handle._state;
    const QString table = QLatin1String(RecordTraits<R>::table.sqlName);
    handle._link = connect(this, &AppDatabase::tablesUpdated, this, [weak, table](const QSet<QString> &tables) {
        if (auto state = weak.lock(); state && tables.contains(table)) {
            Watch<R>::refresh(state);
        }
    });
    Watch<R>::refresh(handle._state);
    return handle;
}

template<TableRecord R>
QCoro::Task<void> Watch<R>::refresh(std::shared_ptr<State> state)
{
    if (!state->database) {
        co_return;
    }
    try {
        const std::vector<R> rows = co_await state->database->template select<R>(state->query);
        if (state->active && state->onRows) {
            state->onRows(rows);
        }
    } catch (...) {
        if (state->active && state->onError) {
            state->onError(std::current_exception());
        }
    }
}

}  // namespace vorlek
