#include "domain/report_figures.h"

#include "core/dates.h"
#include "domain/balances.h"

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

QList<MonthBalance> balanceHistory(const QList<Account> &accounts, const QList<TransactionRecord> &transactions,
                                   const QList<QDate> &monthStarts)
{
    QList<const TransactionRecord *> paid;
    for (const TransactionRecord &t : transactions) {
        if (isEffective(t)) {
            paid.append(&t);
        }
    }
    std::stable_sort(paid.begin(), paid.end(),
                     [](const TransactionRecord *a, const TransactionRecord *b) { return a->date < b->date; });

    // Balances only add up, so each month carries the previous month's balances forward
    // instead of recomputing them over the growing set.
    Balances balances = computeBalances(accounts, {});
    auto next = paid.cbegin();
    QList<MonthBalance> history;
    history.reserve(monthStarts.size());
    for (const QDate &start : monthStarts) {
        const QString monthEnd = monthRange(start).end;
        for (; next != paid.cend() && (*next)->date <= monthEnd; ++next) {
            applyToBalances(balances, **next);
        }
        history.append({totalBalance(accounts, balances), start});
    }
    return history;
}

}  // namespace vorlek
