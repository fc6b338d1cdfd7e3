/*
 * Reads and changes accounts through the database object it is given, which must outlive the
 * repository. Edits and archiving go through the shared row helpers, while create and remove fill
 * in their own rows. Removal stamps the row as deleted instead of erasing it.
 */
#include "data/repositories/accounts_repository.h"

#include "core/ids.h"
#include "data/repositories/repository_queries.h"
#include "data/repositories/row_updates.h"

namespace vorlek {

Watch<Account> AccountsRepository::watchAll(
    std::function<void(const QList<Account> &)> onRows, std::function<void(std::exception_ptr)> onError)
{
    return _db.watch<Account>(queries::liveBySortOrder(), std::move(onRows), std::move(onError));
}

QCoro::Task<QString> AccountsRepository::create(AccountFields fields)
{
    const QString id = newId();
    const DateTime now = _db.clock().nowUtc();
    auto row = AccountsCompanion::insert(id, now, now, fields.name.trimmed(), fields.type, fields.color, fields.icon);
    row.initialBalanceCents = fields.initialBalanceCents;
    // Counting and inserting share one transaction, so that no other insert can come between them
    // and take the same position. With 3 rows in the table, the new account gets sort order 3.
    co_await _db.transaction([row](TransactionContext &tx) mutable {
        row.sortOrder = tx.count<Account>();
        tx.insert(row);
    });
    co_return id;
}

QCoro::Task<void> AccountsRepository::edit(QString id, AccountFields fields)
{
    // Only the fields set here are changed; the sort order is left as it is.
    AccountsCompanion change;
    change.name = fields.name.trimmed();
    change.type = fields.type;
    change.color = fields.color;
    change.icon = fields.icon;
    change.initialBalanceCents = fields.initialBalanceCents;
    co_await updateById(_db, std::move(change), std::move(id));
}

QCoro::Task<void> AccountsRepository::setArchived(QString id, bool archived)
{
    co_await setArchivedById<AccountsCompanion>(_db, std::move(id), archived);
}

QCoro::Task<bool> AccountsRepository::remove(QString id)
{
    // The id is listed twice because each placeholder takes its own value.
    auto inUse = queries::where(
        QStringLiteral("deleted_at IS NULL AND (account_id = ? OR to_account_id = ?)"), {id, id});
    // One matching entry is enough to refuse the removal.
    inUse.limit = 1;
    if (!(co_await _db.select<TransactionRecord>(inUse)).empty()) {
        co_return false;
    }
    AccountsCompanion row;
    const DateTime now = _db.clock().nowUtc();
    row.updatedAt = now;
    row.deletedAt = std::optional<DateTime>(now);
    co_await _db.update(row, queries::byId(id));
    co_return true;
}

}  // namespace vorlek
