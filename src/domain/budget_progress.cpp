#include "domain/budget_progress.h"

#include "core/dates.h"
#include "domain/balances.h"

#include <algorithm>
#include <limits>

namespace vorlek {

QString enumText(BudgetLevel level)
{
    switch (level) {
    case BudgetLevel::ok:
        return QStringLiteral("BudgetLevel.ok");
    case BudgetLevel::warning:
        return QStringLiteral("BudgetLevel.warning");
    case BudgetLevel::exceeded:
        return QStringLiteral("BudgetLevel.exceeded");
    }
    return {};
}

double BudgetProgress::ratio() const
{
    // The table keeps limits above zero; a zero limit read from elsewhere must not give NaN,
    // which would break the sort.
    if (budget.amountCents <= 0) {
        return spentCents > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return static_cast<double>(spentCents) / static_cast<double>(budget.amountCents);
}

BudgetLevel BudgetProgress::level() const
{
    const double used = ratio();
    if (used >= 1.0) {
        return BudgetLevel::exceeded;
    }
    return used >= 0.8 ? BudgetLevel::warning : BudgetLevel::ok;
}

namespace {

void addSpending(CentsById &spending, const TransactionRecord &t, QStringView first, QStringView last)
{
    const bool purchase = t.type == TransactionType::expense;
    const bool refund = t.type == TransactionType::income && t.cardId;
    // The record's own fields first: the date text is read only of entries that may count.
    if (!(purchase || refund) || !isEffective(t) || !t.categoryId || t.date < first || t.date > last) {
        return;
    }
    spending.add(*t.categoryId, purchase ? t.amountCents : -t.amountCents);
}

}  // namespace

CentsById spendingByCategory(const QList<TransactionRecord> &transactions, QStringView first, QStringView last)
{
    CentsById spending;
    for (const TransactionRecord &t : transactions) {
        addSpending(spending, t, first, last);
    }
    return spending.positiveOnly();
}

LedgerFigures ledgerFigures(const QList<Account> &accounts, const QList<TransactionRecord> &transactions,
                            QDate reference)
{
    const IsoDateRange month = monthRange(reference);
    LedgerFigures figures;
    for (const Account &account : accounts) {
        figures.balances.set(account.id, account.initialBalanceCents);
    }
    CentsById spending;
    for (const TransactionRecord &t : transactions) {
        if (isEffective(t)) {
            applyToBalances(figures.balances, t);
        }
        addSpending(spending, t, month.start, month.end);
    }
    figures.monthSpending = spending.positiveOnly();
    return figures;
}

QList<BudgetProgress> budgetProgress(const QList<Budget> &budgets, const QList<TransactionRecord> &transactions,
                                     QDate reference)
{
    const IsoDateRange month = monthRange(reference);
    return budgetProgress(budgets, spendingByCategory(transactions, month.start, month.end));
}

QList<BudgetProgress> budgetProgress(const QList<Budget> &budgets, const CentsById &spending)
{
    QList<BudgetProgress> progress;
    for (const Budget &budget : budgets) {
        if (!budget.deletedAt) {
            progress.append({budget, spending.value(budget.categoryId)});
        }
    }
    std::stable_sort(progress.begin(), progress.end(),
                     [](const BudgetProgress &a, const BudgetProgress &b) { return a.ratio() > b.ratio(); });
    return progress;
}

}  // namespace vorlek
