/*
 * Builds transaction, account, card, budget and goal records in a single expression, so a test
 * names just the fields it cares about. A transaction starts from one of the free functions that
 * return an Entry; the chained setters each change that same object, and a conversion at the end
 * yields the finished record. The other records are plain values, filled by one call and adjusted
 * by wrapping it in another.
 */
#pragma once

#include "domain/records.h"

#include <QString>

#include <optional>

namespace vorlek::test {

// Short builders of the records the finance rules read; fields the rules ignore keep defaults.
class Entry {
public:
    Entry(TransactionType type, qint64 cents, const QString &date)
    {
        // The id is derived from date and amount: 500 cents on 2025-01-01 gives "2025-01-01:500".
        // Entries equal in both share an id whatever their type, so call id() where they must
        // differ.
        _record.id = date + QLatin1Char(':') + QString::number(cents);
        _record.type = type;
        _record.amountCents = cents;
        _record.date = date;
        _record.status = TransactionStatus::paid;
    }

    Entry &on(const QString &accountId) { return set(_record.accountId, accountId); }
    Entry &to(const QString &accountId) { return set(_record.toAccountId, accountId); }
    Entry &category(const QString &categoryId) { return set(_record.categoryId, categoryId); }
    Entry &card(const QString &cardId, const QString &invoiceMonth)
    {
        _record.cardId = cardId;
        return set(_record.invoiceMonth, invoiceMonth);
    }
    Entry &pending()
    {
        _record.status = TransactionStatus::pending;
        return *this;
    }
    Entry &deleted()
    {
        // A fixed instant instead of the clock keeps the record the same on every run.
        _record.deletedAt = DateTime::fromMillisecondsSinceEpoch(1, true);
        return *this;
    }
    Entry &id(const QString &id)
    {
        _record.id = id;
        return *this;
    }

    // Not explicit, so a chain can stand wherever a TransactionRecord is expected. It returns a
    // copy; later changes to the builder don't reach records already taken.
    operator TransactionRecord() const { return _record; }

private:
    Entry &set(std::optional<QString> &field, const QString &value)
    {
        field = value;
        return *this;
    }

    TransactionRecord _record;
};

inline Entry expense(qint64 cents, const QString &date)
{
    return {TransactionType::expense, cents, date};
}
inline Entry income(qint64 cents, const QString &date)
{
    return {TransactionType::income, cents, date};
}
inline Entry transfer(qint64 cents, const QString &date)
{
    return {TransactionType::transfer, cents, date};
}
inline Entry cardPayment(qint64 cents, const QString &date)
{
    return {TransactionType::cardPayment, cents, date};
}

inline Account account(const QString &id, qint64 initialCents = 0)
{
    Account a;
    a.id = id;
    a.initialBalanceCents = initialCents;
    return a;
}

// Takes the account by value, so the caller's own stays as it was and calls nest, as in
// archived(account("a")).
inline Account archived(Account a)
{
    a.archived = true;
    return a;
}

inline Account deleted(Account a)
{
    a.deletedAt = DateTime::fromMillisecondsSinceEpoch(1, true);
    return a;
}

inline CreditCard creditCard(const QString &id, qint64 closingDay, qint64 dueDay)
{
    CreditCard c;
    c.id = id;
    c.name = QStringLiteral("Cartão ") + id;
    c.closingDay = closingDay;
    c.dueDay = dueDay;
    return c;
}

inline Budget budget(const QString &id, const QString &categoryId, qint64 amountCents)
{
    Budget b;
    b.id = id;
    b.categoryId = categoryId;
    b.amountCents = amountCents;
    return b;
}

inline Goal goal(const QString &id, qint64 targetCents, std::optional<QString> deadline = std::nullopt)
{
    Goal g;
    g.id = id;
    g.targetCents = targetCents;
    g.deadline = std::move(deadline);
    return g;
}

inline GoalEntry goalEntry(const QString &goalId, qint64 cents, bool deleted = false)
{
    GoalEntry e;
    // Goal "g1" with 500 cents gets the id "g1500"; the same goal and amount give the same id
    // again.
    e.id = goalId + QString::number(cents);
    e.goalId = goalId;
    e.amountCents = cents;
    e.date = QStringLiteral("2025-01-01");
    if (deleted) {
        e.deletedAt = DateTime::fromMillisecondsSinceEpoch(1, true);
    }
    return e;
}

}  // namespace vorlek::test
