#include "data/database/app_database.h"

#include "data/database/schema.h"

namespace vorlek {

AppDatabase::AppDatabase(std::unique_ptr<Connection> connection, std::shared_ptr<const Clock> clock)
    : _connection(std::move(connection)), _clock(clock ? std::move(clock) : std::make_shared<SystemClock>())
{
    _connection->setOpenHook([clock = _clock](SqlSession &session) { schema::openProfileSchema(session, *clock); });
    connect(_connection.get(), &Connection::changesCommitted, this,
        [this](const std::shared_ptr<const ChangeSet> &changes) {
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

QCoro::Task<void> AppDatabase::close()
{
    return _connection->close();
}

}  // namespace vorlek
