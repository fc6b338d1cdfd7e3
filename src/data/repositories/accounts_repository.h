#pragma once

#include "data/database/app_database.h"

#include <QCoroTask>

#include <exception>
#include <functional>

namespace vorlek {

// The editable fields of an account.
struct AccountFields {
    quint32 color = 0;
    QString icon;
    qint64 initialBalanceCents = 0;
    QString name;
    AccountType type = AccountType::checking;
};

// Reads and writes the accounts of the open profile. Balances are never stored: they follow
// from the initial balance and the entries. The table's own rules (a name of 1 to 60
// characters) are the only checks.
class AccountsRepository {
public:
    explicit AccountsRepository(AppDatabase &db) : _db(db) {}

    // Live accounts, archived ones included, by sort order, then name.
    Watch<Account> watchAll(std::function<void(const QList<Account> &)> onRows,
        std::function<void(std::exception_ptr)> onError = {});

    // Returns the new id; the account sorts after every row of the table, deleted ones too.
    QCoro::Task<QString> create(AccountFields fields);
    QCoro::Task<void> edit(QString id, AccountFields fields);
    QCoro::Task<void> setArchived(QString id, bool archived);
    // False, changing nothing, while a live entry uses the account as source or destination.
    QCoro::Task<bool> remove(QString id);

private:
    AppDatabase &_db;
};

}  // namespace vorlek
