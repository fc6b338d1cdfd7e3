#pragma once

#include "domain/records.h"
#include "domain/cents_by_id.h"

#include <QList>
#include <QStringView>

namespace vorlek {

// Balance per account id: the given accounts first, in their order, then ids met only in
// transactions, in the order in which they first contribute.
using Balances = CentsById;

// Income and expense of a period in cents; card purchases count as expense and card refunds
// are subtracted from it, so `expense` may end below zero.
struct PeriodSummary {
    qint64 expense = 0;
    qint64 income = 0;

    friend bool operator==(const PeriodSummary &, const PeriodSummary &) = default;
};

// A transaction moves money only while it is live and paid; bills and future occurrences
// (pending) and soft-deleted entries never do.
bool isEffective(const TransactionRecord &transaction);

// Adds the effect of one transaction (whatever its status) to the balances: income to its
// account, expense and card payment from it, a transfer from its account to its destination.
// A null account id changes nothing.
void applyToBalances(Balances &balances, const TransactionRecord &transaction);
// Takes that effect back out again: the balances as if the transaction had never been applied.
void removeFromBalances(Balances &balances, const TransactionRecord &transaction);

// Every account's initial balance (archived and deleted ones included) plus the effective
// transactions.
Balances computeBalances(const QList<Account> &accounts, const QList<TransactionRecord> &transactions);

// The sum of the balances of the accounts that are neither archived nor deleted; ids of other
// accounts are not counted.
qint64 totalBalance(const QList<Account> &accounts, const Balances &balances);

// Income and expense of the effective transactions dated from `first` to `last`, inclusive.
// Transfers and card payments count nowhere.
PeriodSummary periodSummary(const QList<TransactionRecord> &transactions, QStringView first, QStringView last);
// Adds one transaction to a period's summary as `periodSummary` counts it, when it counts.
void addToSummary(PeriodSummary &summary, const TransactionRecord &transaction, QStringView first, QStringView last);

// The signed amount one transaction adds to one account's balance.
qint64 effectOn(QStringView accountId, const TransactionRecord &transaction);

}  // namespace vorlek
