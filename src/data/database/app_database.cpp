/*
 * Turns each request into a job for the connection's worker and relays committed changes as
 * signals. The schema is set up by a hook that the connection runs on opening, so the constructor
 * itself touches no file. Rows that readers had to leave out are kept apart from the jobs, in a
 * map keyed by the reader's address, and the counts are worked out from it on demand.
 */
#include "data/database/app_database.h"

#include "data/database/schema.h"

#include <QDebug>

#include <set>
#include <utility>

namespace vorlek {

namespace {

// The error must not be null, which rethrow_exception does not allow; an exception of an unknown
// type gives an empty text.
QString refusalText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VorlekError &refusal) {
        return refusal.detail();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return {};
    }
}

}  // namespace

AppDatabase::AppDatabase(std::unique_ptr<Connection> connection, std::shared_ptr<const Clock> clock,
                         schema::BeforeUpgrade beforeUpgrade)
    : _connection(std::move(connection)), _clock(clock ? std::move(clock) : std::make_shared<SystemClock>())
{
    // The hook runs later, so it owns its share of the clock and the callback instead of reaching
    // through this.
    _connection->setOpenHook([clock = _clock, beforeUpgrade = std::move(beforeUpgrade)](SqlSession &session) {
        schema::openProfileSchema(session, *clock, beforeUpgrade);
    });
    connect(_connection.get(), &Connection::changesCommitted, this,
        [this](const std::shared_ptr<const ChangeSet> &changes) {
            // Goes out first: receivers hear the table names before changesCommitted makes the
            // watches read again.
            emit tablesUpdated(QSet<QString>(changes->keyBegin(), changes->keyEnd()));
            emit changesCommitted(changes);
        });
}

AppDatabase::~AppDatabase() = default;

QCoro::Task<void> AppDatabase::batch(Batch batch)
{
    return onWorker<void>([batch = std::move(batch)](TransactionContext &tx) { tx.run(batch); });
}

QCoro::Task<std::vector<Row>> AppDatabase::customSelect(QString sql, std::vector<SqlValue> args)
{
    // The job outlives this call, so it owns the SQL and its arguments.
    return onWorker<std::vector<Row>>([sql = std::move(sql), args = std::move(args)](TransactionContext &tx) {
        return tx.customSelect(sql, args);
    });
}

QCoro::Task<qint64> AppDatabase::customStatement(QString sql, std::vector<SqlValue> args)
{
    return onWorker<qint64>([sql = std::move(sql), args = std::move(args)](TransactionContext &tx) {
        return tx.customStatement(sql, args);
    });
}

void AppDatabase::noteUnreadable(const void *watch, const char *table, std::vector<qint64> rowids,
    const std::vector<UnreadableRow> &fresh)
{
    for (const UnreadableRow &row : fresh) {
        qWarning().noquote() << "Unreadable row left out of a list:" << row.table << "rowid" << row.rowid << "-"
                             << refusalText(row.error);
    }
    if (rowids.empty()) {
        _unreadable.erase(watch);
    } else {
        // Replaces the reader's earlier rowids, so a row that can be read again drops out. The
        // table name is kept as a pointer and must outlive the entry.
        _unreadable[watch] = UnreadableOfWatch{table, std::move(rowids)};
    }
    // Watches stop while providers are disposed: the news waits for the next turn.
    if (!std::exchange(_unreadableChangePending, true)) {
        QMetaObject::invokeMethod(this, [this] {
            // Cleared before the signal, so that a change made by a receiver queues another one.
            // Until then further changes share this call: three watches stopping in one turn give
            // one signal.
            _unreadableChangePending = false;
            emit unreadableRowsChanged();
        }, Qt::QueuedConnection);
    }
}

qsizetype AppDatabase::unreadableRowCount() const
{
    // Pairs keep equal rowids of different tables apart: {7, 9} and {7} of one table and {7} of
    // another count as 3.
    std::set<std::pair<std::string_view, qint64>> rows;
    for (const auto &[watch, unreadable] : _unreadable) {
        for (const qint64 rowid : unreadable.rowids) {
            rows.emplace(unreadable.table, rowid);
        }
    }
    return static_cast<qsizetype>(rows.size());
}

qsizetype AppDatabase::unreadableRowCount(const TableDescriptor &table) const
{
    std::set<qint64> rows;
    for (const auto &[watch, unreadable] : _unreadable) {
        // Compares the text of the names, not their addresses.
        if (std::string_view(unreadable.table) == table.sqlName) {
            rows.insert(unreadable.rowids.begin(), unreadable.rowids.end());
        }
    }
    return static_cast<qsizetype>(rows.size());
}

void AppDatabase::postTransaction(std::function<void(TransactionContext &)> body)
{
    // Bypasses onWorker, which would return a task, and so makes its own context for the job.
    _connection->postJob([body = std::move(body)](SqlSession &session) {
        TransactionContext tx(session);
        tx.transaction([&] { body(tx); });
    });
}

QCoro::Task<void> AppDatabase::close()
{
    return _connection->close();
}

}  // namespace vorlek
