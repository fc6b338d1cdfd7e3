#pragma once

#include "domain/records.h"
#include "data/repositories/accounts_repository.h"
#include "domain/balances.h"
#include "shared/display/list_row.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vorlek::features {

// What the accounts screens and the account form show, as plain functions of the records.

inline constexpr quint32 defaultAccountColor = 0xFF00796B;

// The icon a new account of `type` gets.
QString defaultAccountIcon(AccountType type);
// The icon after the type changes: the new type's default while the icon is still the old type's
// default, else the icon the user picked (or the stored one) stays.
QString iconAfterTypeChange(const QString &icon, AccountType from, AccountType to);
// The icon keys the account form offers, in order.
QStringList accountIconKeys();

// The row of one account with its balance (`AccountTile`).
ui::ListRow accountTile(const Account &account, qint64 balanceCents);

struct AccountSections {
    ui::ListRows active;
    ui::ListRows archived;
};
// The rows of the active and the archived accounts, in list order, with their balances (0 when
// the map has none).
AccountSections accountSections(const QList<Account> &accounts, const Balances &balances);
QString archivedToggleLabel(qsizetype count);

// What the account form edits, in the form's own terms: the opening balance as a magnitude and
// a sign.
struct AccountDraft {
    QString name;
    AccountType type = AccountType::checking;
    quint32 color = defaultAccountColor;
    QString icon = defaultAccountIcon(AccountType::checking);
    bool negative = false;
    qint64 balanceCents = 0;
};
AccountDraft draftOf(const Account &account);
// The fields to store; the name trimmed and the balance signed.
AccountFields fieldsOf(const AccountDraft &draft);

// The entries of one account: those it pays from or receives into, in the given order.
QList<TransactionRecord> accountEntries(const QList<TransactionRecord> &transactions, const QString &accountId);
bool hasPending(const QList<TransactionRecord> &entries);

QString archiveMessage(bool wasArchived);
QString deleteConfirmMessage(const Account &account);

}  // namespace vorlek::features
