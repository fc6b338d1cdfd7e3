/*
 * Measures budgets against a month's net spending and gathers balances, category spending and
 * income and expense totals in a single pass. Both forms of ledgerFigures feed entries to one
 * LedgerFold, so a list and a walk are counted by the same rules. After a small change,
 * patchedLedgerFigures adjusts earlier figures instead, and returns none where a full computation
 * is needed. Dates are compared as text, which follows calendar order because ISO dates put the
 * year first.
 */
#include "domain/budget_progress.h"

#include "core/dates.h"
#include "domain/balances.h"

#include <algorithm>
#include <limits>
#include <utility>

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
        // Infinity puts a spent budget without a limit ahead of every finite ratio and makes
        // level() report exceeded.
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
    // With a limit of 10000 cents, 7999 spent is ok, 8000 is a warning and 10000 has already
    // returned exceeded above.
    return used >= 0.8 ? BudgetLevel::warning : BudgetLevel::ok;
}

namespace {

// Purchases add to their category's spending, refunds on a card subtract from it.
bool countsInSpending(const TransactionRecord &t, QStringView first, QStringView last)
{
    const bool purchase = t.type == TransactionType::expense;
    // Income without a card is ordinary income and leaves category spending alone.
    const bool refund = t.type == TransactionType::income && t.cardId;
    // The record's own fields first: the date text is read only of entries that may count.
    return (purchase || refund) && isEffective(t) && t.categoryId && t.date >= first && t.date <= last;
}

void addSpending(CentsById &spending, const TransactionRecord &t, QStringView first, QStringView last)
{
    if (countsInSpending(t, first, last)) {
        // A purchase of 5000 and a card refund of 2000 in one category leave 3000.
        spending.add(*t.categoryId, t.type == TransactionType::expense ? t.amountCents : -t.amountCents);
    }
}

}  // namespace

CentsById spendingByCategory(const QList<TransactionRecord> &transactions, QStringView first, QStringView last)
{
    CentsById spending;
    for (const TransactionRecord &t : transactions) {
        addSpending(spending, t, first, last);
    }
    // Filtered only once all entries are in: a refund met before its purchase takes the sum below
    // zero for a while, and dropping it then would lose the refund.
    return spending.positiveOnly();
}

namespace {

// The figures of ledgerFigures, one entry at a time.
class LedgerFold {
public:
    LedgerFold(const QList<Account> &accounts, QDate reference)
    {
        // Set before the first add, which reads these bounds for every entry.
        _figures.month = monthRange(reference);
        for (const Account &account : accounts) {
            // Accounts enter before any transaction, so they hold the first places in their own
            // order, even those without entries.
            _figures.balances.set(account.id, account.initialBalanceCents);
        }
    }

    void add(const TransactionRecord &t)
    {
        // applyToBalances ignores status, so pending and deleted entries have to be held back
        // here.
        if (isEffective(t)) {
            applyToBalances(_figures.balances, t);
        }
        addSpending(_spending, t, _figures.month.start, _figures.month.end);
        addToSummary(_figures.monthTotals, t, _figures.month.start, _figures.month.end);
    }

    LedgerFigures finish()
    {
        _figures.monthSpending = _spending.positiveOnly();
        // Moves the figures out, so a fold can be finished only once.
        return std::move(_figures);
    }

private:
    LedgerFigures _figures;
    CentsById _spending;
};

}  // namespace

LedgerFigures ledgerFigures(const QList<Account> &accounts, const QList<TransactionRecord> &transactions,
                            QDate reference)
{
    LedgerFold fold(accounts, reference);
    for (const TransactionRecord &t : transactions) {
        fold.add(t);
    }
    return fold.finish();
}

LedgerFigures ledgerFigures(const QList<Account> &accounts, const EntryWalk &entries, QDate reference)
{
    LedgerFold fold(accounts, reference);
    // The count handed along is not needed: sums depend on the amount alone, however many entries
    // it stands for.
    entries([&fold](const TransactionRecord &t, qint64) { fold.add(t); });
    return fold.finish();
}

namespace {

bool isAccount(const QList<Account> &accounts, const std::optional<QString> &id)
{
    // A null id passes because it moves no money.
    return !id || std::any_of(accounts.cbegin(), accounts.cend(), [&id](const Account &account) { return account.id == *id; });
}

// Whether the balances place every id the entry moves money of where the accounts put it.
bool movesOnlyAccounts(const QList<Account> &accounts, const TransactionRecord &t)
{
    // The destination matters for transfers alone; other types never touch it.
    return !isEffective(t)
        || (isAccount(accounts, t.accountId) && (t.type != TransactionType::transfer || isAccount(accounts, t.toAccountId)));
}

// Whether the entry counts in the month's income and expense.
bool countsInTotals(const TransactionRecord &t, QStringView first, QStringView last)
{
    const bool counted = t.type == TransactionType::expense || t.type == TransactionType::income;
    return counted && isEffective(t) && t.date >= first && t.date <= last;
}

// The month's figures read from the rows of the month alone: in a list ordered by date, newest
// first, they are one run, walked in the list's order as the full walk meets them.
void monthFiguresOfNewestFirst(LedgerFigures &figures, const QList<TransactionRecord> &newestFirst)
{
    const QString &first = figures.month.start;
    const QString &last = figures.month.end;
    // Binary search that relies on the newest-first order: for March it skips the dates after
    // 2024-03-31, then the second search stops at the first date before 2024-03-01.
    const auto begin = std::partition_point(newestFirst.cbegin(), newestFirst.cend(),
                                            [&last](const TransactionRecord &t) { return t.date > last; });
    const auto end = std::partition_point(begin, newestFirst.cend(),
                                          [&first](const TransactionRecord &t) { return t.date >= first; });
    CentsById spending;
    PeriodSummary totals;
    for (auto it = begin; it != end; ++it) {
        addSpending(spending, *it, first, last);
        addToSummary(totals, *it, first, last);
    }
    figures.monthSpending = spending.positiveOnly();
    figures.monthTotals = totals;
}

}  // namespace

std::optional<LedgerFigures> patchedLedgerFigures(const LedgerFigures &previous, const QList<Account> &accounts,
                                                  const QList<TransactionRecord> &newestFirst,
                                                  std::span<const TransactionRecord> before,
                                                  std::span<const TransactionRecord> after, QDate reference)
{
    const auto onlyAccounts = [&accounts](const TransactionRecord &t) { return movesOnlyAccounts(accounts, t); };
    // An id outside the accounts takes its place from the first entry that uses it, which the
    // changed rows alone cannot tell.
    if (!std::all_of(before.begin(), before.end(), onlyAccounts) || !std::all_of(after.begin(), after.end(), onlyAccounts)) {
        return std::nullopt;
    }
    LedgerFigures figures = previous;
    for (const TransactionRecord &t : before) {
        // An updated row appears in both spans: paid 1000 becoming paid 1500 gives back 1000 here
        // and takes 1500 below. One that was pending had moved nothing, so nothing is given back.
        if (isEffective(t)) {
            removeFromBalances(figures.balances, t);
        }
    }
    for (const TransactionRecord &t : after) {
        if (isEffective(t)) {
            applyToBalances(figures.balances, t);
        }
    }
    const IsoDateRange month = monthRange(reference);
    // The earlier month figures cannot be carried into another month.
    if (month != figures.month) {
        return std::nullopt;
    }
    // What counts in the month's spending counts in its totals too.
    const auto inMonth = [&month](const TransactionRecord &t) { return countsInTotals(t, month.start, month.end); };
    // Both spans are checked, since an entry moved out of the month shows only in its old record
    // and one moved in only in its new one.
    if (std::any_of(before.begin(), before.end(), inMonth) || std::any_of(after.begin(), after.end(), inMonth)) {
        // Spending is summed again rather than adjusted, because the earlier result has dropped
        // categories at or below zero: after a purchase of 5000 and a refund of 8000, the -3000 is
        // no longer there to add to.
        monthFiguresOfNewestFirst(figures, newestFirst);
    }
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
            // A category left out of the spending map yields 0, so its budget is still listed as
            // unused.
            progress.append({budget, spending.value(budget.categoryId)});
        }
    }
    std::stable_sort(progress.begin(), progress.end(),
                     [](const BudgetProgress &a, const BudgetProgress &b) { return a.ratio() > b.ratio(); });
    return progress;
}

}  // namespace vorlek
