#pragma once

#include "core/dates.h"
#include "domain/records.h"
#include "domain/balances.h"
#include "domain/cents_by_id.h"
#include "domain/entry_walk.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace vorlek {

// How far a budget is used; never stored.
enum class BudgetLevel { ok, warning, exceeded };

// "BudgetLevel." and the value's name.
QString enumText(BudgetLevel level);

// One budget measured against one month.
struct BudgetProgress {
    Budget budget;
    // Net spending of the budget's category in the month; 0 when there is none.
    qint64 spentCents = 0;

    // Spent over limit: exceeded from 1.0, warning from 0.8, else ok.
    BudgetLevel level() const;
    double ratio() const;
};

// Net spending per category of the live paid transactions dated from `first` to `last`
// inclusive: expenses (on a card or not, each installment on its own date) add, refunds on a
// card subtract. Categories whose sum is zero or below are left out; the map keeps the order
// in which categories were first met.
CentsById spendingByCategory(const QList<TransactionRecord> &transactions, QStringView first, QStringView last);

// Every live budget measured against the month of `reference`, most used first; budgets with
// equal use keep their order.
QList<BudgetProgress> budgetProgress(const QList<Budget> &budgets, const QList<TransactionRecord> &transactions,
                                     QDate reference);
// The same over the month's spending already computed (`spendingByCategory` of that month).
QList<BudgetProgress> budgetProgress(const QList<Budget> &budgets, const CentsById &monthSpending);

// `computeBalances`, the spending of the month of `reference` (`spendingByCategory`) and the
// month's income and expense (`periodSummary`) in one walk over the transactions.
struct LedgerFigures {
    Balances balances;
    CentsById monthSpending;
    // The month the two figures below are of.
    IsoDateRange month;
    PeriodSummary monthTotals;
};
LedgerFigures ledgerFigures(const QList<Account> &accounts, const QList<TransactionRecord> &transactions,
                            QDate reference);
// The same over the entries of a walk, in the order it hands them.
LedgerFigures ledgerFigures(const QList<Account> &accounts, const EntryWalk &entries, QDate reference);

// `ledgerFigures` of a list that changed, from the figures of the list before (`previous`, made
// from the same accounts for the same month) and the rows that changed: the records they had
// before (`before`: updated or gone) and have now (`after`: updated or new). The balances move by
// the changed rows alone; `newestFirst`, the new list ordered by date with the newest first, is
// read only within the month, and only when a changed row counts in the month's figures. None
// when a changed row moves money of an id that is not one of the accounts, whose place in the
// balances depends on the whole list.
std::optional<LedgerFigures> patchedLedgerFigures(const LedgerFigures &previous, const QList<Account> &accounts,
                                                  const QList<TransactionRecord> &newestFirst,
                                                  std::span<const TransactionRecord> before,
                                                  std::span<const TransactionRecord> after, QDate reference);

}  // namespace vorlek
