/*
 * Works out account balances, their total, and the income and expense of a period, with amounts in
 * whole cents. Only transactions that are paid and not deleted should count: computeBalances(),
 * addToSummary() and effectOn() check this themselves, while applyToBalances() and
 * removeFromBalances() leave it to the caller. Balances can be computed in full once and then kept
 * current by removing the old form of a transaction and applying the new one.
 */
#include "domain/balances.h"

#include "core/money.h"

namespace vorlek {

namespace {

// Without an account id the amount changes no balance.
void addTo(Balances &balances, const std::optional<QString> &accountId, qint64 cents)
{
    if (accountId) {
        balances.add(*accountId, cents);
    }
}

bool isLive(const Account &account)
{
    return !account.archived && !account.deletedAt;
}

bool names(const std::optional<QString> &id, QStringView accountId)
{
    return id && *id == accountId;
}

}  // namespace

bool isEffective(const TransactionRecord &transaction)
{
    return !transaction.deletedAt && transaction.status == TransactionStatus::paid;
}

namespace {

// `sign` is 1 to apply the transaction, -1 to take it back out.
void addEffect(Balances &balances, const TransactionRecord &transaction, qint64 sign)
{
    // Flipping the amount here lets one switch serve both directions. An expense of 1500 puts
    // -1500 on its account when applied; taken out, the amount becomes -1500 and the account gets
    // 1500 back.
    const qint64 amount = sign > 0 ? transaction.amountCents : subtractCents(0, transaction.amountCents);
    switch (transaction.type) {
    case TransactionType::income:
        addTo(balances, transaction.accountId, amount);
        break;
    case TransactionType::expense:
    case TransactionType::cardPayment:
        addTo(balances, transaction.accountId, subtractCents(0, amount));
        break;
    case TransactionType::transfer:
        addTo(balances, transaction.accountId, subtractCents(0, amount));
        addTo(balances, transaction.toAccountId, amount);
        break;
    }
}

}  // namespace

// Does not test isEffective(), so the caller must do so first, as computeBalances() does.
void applyToBalances(Balances &balances, const TransactionRecord &transaction)
{
    addEffect(balances, transaction, 1);
}

// Pass the transaction as it stood when it was applied. If an income of 500 was applied and then
// edited to 700, removing the edited form would leave the account 200 too low.
void removeFromBalances(Balances &balances, const TransactionRecord &transaction)
{
    addEffect(balances, transaction, -1);
}

Balances computeBalances(const QList<Account> &accounts, const QList<TransactionRecord> &transactions)
{
    Balances balances;
    for (const Account &account : accounts) {
        // Archived and deleted accounts get a balance too; totalBalance() is what leaves them out.
        balances.set(account.id, account.initialBalanceCents);
    }
    for (const TransactionRecord &transaction : transactions) {
        if (isEffective(transaction)) {
            applyToBalances(balances, transaction);
        }
    }
    return balances;
}

qint64 totalBalance(const QList<Account> &accounts, const Balances &balances)
{
    qint64 total = 0;
    for (const Account &account : accounts) {
        if (isLive(account)) {
            total = addCents(total, balances.value(account.id));
        }
    }
    return total;
}

PeriodSummary periodSummary(const QList<TransactionRecord> &transactions, QStringView first, QStringView last)
{
    PeriodSummary summary;
    for (const TransactionRecord &t : transactions) {
        addToSummary(summary, t, first, last);
    }
    return summary;
}

void addToSummary(PeriodSummary &summary, const TransactionRecord &t, QStringView first, QStringView last)
{
    // Dates are compared as text, so all three must share a format that sorts by time, such as
    // yyyy-MM-dd. Both ends belong to the period.
    if (!isEffective(t) || t.date < first || t.date > last) {
        return;
    }
    // Purchases of 10000 and a card refund of 3000 give an expense of 7000 and no income.
    // Transfers and card payments match no branch: a transfer only moves money, and counting a
    // payment would add the card's purchases a second time.
    if (t.type == TransactionType::expense) {
        summary.expense = addCents(summary.expense, t.amountCents);
    } else if (t.type == TransactionType::income && t.cardId) {
        summary.expense = subtractCents(summary.expense, t.amountCents);  // a refund on a card
    } else if (t.type == TransactionType::income) {
        summary.income = addCents(summary.income, t.amountCents);
    }
}

// Follows the same signs as addEffect() but for a single account, so a change to one switch has to
// be made in the other.
qint64 effectOn(QStringView accountId, const TransactionRecord &transaction)
{
    if (!isEffective(transaction)) {
        return 0;
    }
    const qint64 amount = transaction.amountCents;
    const bool fromHere = names(transaction.accountId, accountId);
    switch (transaction.type) {
    case TransactionType::income:
        return fromHere ? amount : 0;
    case TransactionType::expense:
    case TransactionType::cardPayment:
        return fromHere ? -amount : 0;
    case TransactionType::transfer:
        // A transfer of 2000 from A to B gives -2000 for A, 2000 for B and 0 for others. Both
        // halves are added up, so a transfer from A to itself gives 0.
        return (fromHere ? -amount : 0) + (names(transaction.toAccountId, accountId) ? amount : 0);
    }
    return 0;
}

}  // namespace vorlek
