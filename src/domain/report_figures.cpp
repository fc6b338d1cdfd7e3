#include "domain/report_figures.h"

#include "core/dates.h"
#include "domain/balances.h"

#include <QHash>

#include <algorithm>

namespace vorlek {

QList<QDate> lastMonths(QDate reference, int count)
{
    QList<QDate> months;
    for (int k = count - 1; k >= 0; --k) {
        months.append(civilDate(reference.year(), reference.month() - k, 1));
    }
    return months;
}

QList<MonthTotals> monthlyTotals(const QList<TransactionRecord> &transactions, const QList<QDate> &monthStarts)
{
    QList<MonthTotals> totals;
    totals.reserve(monthStarts.size());
    for (const QDate &start : monthStarts) {
        const IsoDateRange month = monthRange(start);
        const PeriodSummary summary = periodSummary(transactions, month.start, month.end);
        totals.append({summary.expense, summary.income, start});
    }
    return totals;
}

namespace {

// How many times each id counts in the total balance: once per account of the list that is
// neither archived nor deleted.
QHash<QString, int> totalledAccounts(const QList<Account> &accounts)
{
    QHash<QString, int> counted;
    for (const Account &account : accounts) {
        if (!account.archived && !account.deletedAt) {
            ++counted[account.id];
        }
    }
    return counted;
}

// What one paid transaction adds to the total balance.
qint64 effectOnTotal(const TransactionRecord &t, const QHash<QString, int> &totalled)
{
    const auto weight = [&totalled](const std::optional<QString> &id) { return id ? totalled.value(*id) : 0; };
    switch (t.type) {
    case TransactionType::income:
        return t.amountCents * weight(t.accountId);
    case TransactionType::expense:
    case TransactionType::cardPayment:
        return -t.amountCents * weight(t.accountId);
    case TransactionType::transfer:
        return t.amountCents * (weight(t.toAccountId) - weight(t.accountId));
    }
    return 0;
}

}  // namespace

QList<MonthBalance> balanceHistory(const QList<Account> &accounts, const QList<TransactionRecord> &transactions,
                                   const QList<QDate> &monthStarts)
{
    // A point includes every paid transaction dated up to the latest month end seen so far, so
    // each transaction's effect on the total lands in the first point whose (running latest)
    // month end is on or after its date; the points are then running sums. This equals
    // recomputing all balances at every month end, in one walk and without sorting.
    QStringList reachedEnds;
    reachedEnds.reserve(monthStarts.size());
    for (const QDate &start : monthStarts) {
        const QString end = monthRange(start).end;
        reachedEnds.append(reachedEnds.isEmpty() ? end : std::max(reachedEnds.last(), end));
    }
    const QHash<QString, int> totalled = totalledAccounts(accounts);
    QList<qint64> changeAt(monthStarts.size(), 0);
    for (const TransactionRecord &t : transactions) {
        if (!isEffective(t)) {
            continue;
        }
        const auto point = std::lower_bound(reachedEnds.cbegin(), reachedEnds.cend(), t.date);
        if (point != reachedEnds.cend()) {
            changeAt[point - reachedEnds.cbegin()] += effectOnTotal(t, totalled);
        }
    }
    qint64 total = totalBalance(accounts, computeBalances(accounts, {}));
    QList<MonthBalance> history;
    history.reserve(monthStarts.size());
    for (qsizetype i = 0; i < monthStarts.size(); ++i) {
        total += changeAt[i];
        history.append({total, monthStarts[i]});
    }
    return history;
}

}  // namespace vorlek
