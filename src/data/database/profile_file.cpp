/*
 * Builds the database over a new connection, then runs one trivial statement, since only a first
 * job makes the connection open its file.
 */
#include "data/database/profile_file.h"

namespace vorlek {

QCoro::Task<std::unique_ptr<AppDatabase>> openProfileDatabase(
    QString path, QByteArray hexKey, std::shared_ptr<const Clock> clock, schema::BeforeUpgrade beforeUpgrade)
{
    auto database = std::make_unique<AppDatabase>(
        std::make_unique<Connection>(path, std::move(hexKey)), std::move(clock), std::move(beforeUpgrade));
    std::exception_ptr failure;
    try {
        co_await database->customSelect(QStringLiteral("SELECT 1"));
    } catch (...) {
        // Kept for later because a catch block cannot co_await, and the close must be awaited.
        failure = std::current_exception();
    }
    if (failure) {
        co_await database->close();
        std::rethrow_exception(failure);
    }
    co_return database;
}

}  // namespace vorlek
