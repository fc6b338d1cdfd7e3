// The one place where every table's database operations are compiled (the headers declare them
// extern), so that the many files using them do not each compile their own copy.
#include "data/database/app_database.h"

namespace vorlek {

template QCoro::Task<void> Connection::run<void>(std::function<void(SqlSession &)>);
template QCoro::Task<qint64> Connection::run<qint64>(std::function<qint64(SqlSession &)>);
template QCoro::Task<void> AppDatabase::onWorker<void>(std::function<void(TransactionContext &)>);
template QCoro::Task<qint64> AppDatabase::onWorker<qint64>(std::function<qint64(TransactionContext &)>);

VORLEK_FOR_EACH_TABLE(VORLEK_TRANSACTION_CONTEXT_OPERATIONS, template)
VORLEK_FOR_EACH_TABLE(VORLEK_APP_DATABASE_OPERATIONS, template)

}  // namespace vorlek
