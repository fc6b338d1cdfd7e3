#include "data/repositories/accounts_repository.h"

#include "core/ids.h"
#include "data/repositories/repository_queries.h"

namespace vorlek {

Watch<Account> AccountsRepository::watchAll(
    std::function<void(const QList<Account> &)> onRows, std::function<void(std::exception_ptr)> onError)
{
    return _db.watch<Account>(queries::liveBySortOrder(), std::move(onRows), std::move(onError));
}

QCoro::Task<QString> AccountsRepository::create(AccountFields fields)
{
    QString id = newId();  // not const: GCC 12 frees a const local named by co_return
    const DateTime now = _db.clock().nowUtc();
    auto row = AccountsCompanion::insert(id, now, now, fields.name.trimmed(), fields.type, fields.color, fields.icon);
    row.initialBalanceCents = fields.initialBalanceCents;
    auto written = _db.transaction([row](TransactionContext &tx) mutable {
        row.sortOrder = tx.count<Account>();
        tx.insert(row);
    });
    co_await std::move(written);
    co_return id;
}

QCoro::Task<void> AccountsRepository::edit(QString id, AccountFields fields)
{
    AccountsCompanion row;
    row.updatedAt = _db.clock().nowUtc();
    row.name = fields.name.trimmed();
    row.type = fields.type;
    row.color = fields.color;
    row.icon = fields.icon;
    row.initialBalanceCents = fields.initialBalanceCents;
    auto task1 = _db.update(row, queries::byId(id));
    co_await std::move(task1);
}

QCoro::Task<void> AccountsRepository::setArchived(QString id, bool archived)
{
    AccountsCompanion row;
    row.updatedAt = _db.clock().nowUtc();
    row.archived = archived;
    auto task2 = _db.update(row, queries::byId(id));
    co_await std::move(task2);
}

QCoro::Task<bool> AccountsRepository::remove(QString id)
{
    auto inUse = queries::where(
        QStringLiteral("deleted_at IS NULL AND (account_id = ? OR to_account_id = ?)"), {id, id});
    inUse.limit = 1;
    auto task3 = _db.select<TransactionRecord>(inUse);
    if (!(co_await std::move(task3)).empty()) {
        co_return false;
    }
    AccountsCompanion row;
    const DateTime now = _db.clock().nowUtc();
    row.updatedAt = now;
    row.deletedAt = std::optional<DateTime>(now);
    auto task4 = _db.update(row, queries::byId(id));
    co_await std::move(task4);
    co_return true;
}

}  // namespace vorlek
