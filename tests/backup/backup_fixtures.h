/*
 * Builds the rows and the sample backup that the backup tests share. Each builder takes the ids
 * and stamps that matter to a test and fills the rest with fixed values, so two calls with the
 * same arguments give equal rows. sampleRows() links such rows into one consistent set, and
 * sampleBackup() wraps that set with a profile name and an export moment. Tests address these rows
 * by position and compare exact values, so a change here reaches many expectations.
 */
#pragma once

#include "data/backup/backup_data.h"

#include <QString>

#include <optional>

namespace vorlek::test {

// 2025-03-01T14:05:09.120457Z: a stamp whose microseconds matter.
inline DateTime stamp(qint64 microsLater = 0)
{
    // The offset may be negative: stamp(-1000) is one millisecond earlier, 14:05:09.119457Z.
    return DateTime::fromMicrosecondsSinceEpoch(1740837909120457LL + microsLater, true);
}

// createdAt is fixed one millisecond before the default updatedAt, so the two fields cannot be
// swapped unnoticed. The values are given by position and must follow the order of the fields in
// Account; the other builders that return a braced row depend on their types in the same way.
inline Account account(const QString &id, DateTime updatedAt = stamp(), std::optional<DateTime> deletedAt = {})
{
    return Account{id, stamp(-1000), updatedAt, deletedAt, QStringLiteral("Conta ") + id, AccountType::checking,
        0xFFF4511Eu, QStringLiteral("wallet"), -1500, false, 0};
}

inline Category category(const QString &id, DateTime updatedAt = stamp(), std::optional<DateTime> deletedAt = {})
{
    return Category{id, stamp(-1000), updatedAt, deletedAt, QStringLiteral("Categoria ") + id, CategoryKind::expense,
        QStringLiteral("cart"), 0xFF00FF00u, false, 1};
}

inline CreditCard card(const QString &id, const QString &accountId, DateTime updatedAt = stamp())
{
    return CreditCard{id, stamp(-1000), updatedAt, std::nullopt, QStringLiteral("Cartão ") + id, CardBrand::elo,
        0xFF112233u, 500000, 3, 10, accountId, QStringLiteral("1234"), false, 0};
}

inline Recurrence recurrence(const QString &id, const QString &accountId, const QString &categoryId,
    DateTime updatedAt = stamp())
{
    return Recurrence{id, stamp(-1000), updatedAt, std::nullopt, TransactionType::expense, 9900,
        QStringLiteral("Aluguel"), categoryId, accountId, std::nullopt, QString(), RecurrenceFrequency::monthly, 1,
        QStringLiteral("2025-01-05"), QStringLiteral("2025-12-05")};
}

// Fields not set here keep their defaults, so the row has no card, installments or recurrence
// until a test adds them.
inline TransactionRecord transaction(const QString &id, const QString &accountId, const QString &categoryId,
    DateTime updatedAt = stamp(), std::optional<DateTime> deletedAt = {})
{
    TransactionRecord row;
    row.id = id;
    row.createdAt = stamp(-1000);
    row.updatedAt = updatedAt;
    row.deletedAt = deletedAt;
    row.type = TransactionType::expense;
    row.amountCents = 1234;
    row.date = QStringLiteral("2025-02-28");
    row.description = QStringLiteral("Mercado");
    row.categoryId = categoryId;
    row.accountId = accountId;
    // Non-ASCII letters and quotes make each sample transaction exercise UTF-8 output and JSON
    // escaping.
    row.notes = QStringLiteral("çã \"aspas\"");
    row.status = TransactionStatus::paid;
    row.paymentMethod = PaymentMethod::pix;
    return row;
}

inline Budget budget(const QString &id, const QString &categoryId, DateTime updatedAt = stamp())
{
    return Budget{id, stamp(-1000), updatedAt, std::nullopt, categoryId, 50000};
}

inline Goal goal(const QString &id, DateTime updatedAt = stamp())
{
    return Goal{id, stamp(-1000), updatedAt, std::nullopt, QStringLiteral("Viagem"), 1000000,
        QStringLiteral("2026-07-01"), 0xFF0000FFu, QStringLiteral("flight"), std::nullopt, false, 0};
}

inline GoalEntry goalEntry(const QString &id, const QString &goalId, DateTime updatedAt = stamp())
{
    // The negative amount shows that entries may take money out of a goal, so readers must accept
    // both signs.
    return GoalEntry{id, stamp(-1000), updatedAt, std::nullopt, goalId, -2500, QStringLiteral("2025-02-10"),
        QStringLiteral("saque")};
}

inline AppSetting setting(const QString &key, const QString &value, DateTime updatedAt = stamp())
{
    return AppSetting{key, value, updatedAt};
}

// One row of every table, related as the foreign keys want, with one soft-deleted account and
// one soft-deleted transaction.
inline BackupRows sampleRows()
{
    BackupRows rows;
    rows.accounts = {account(QStringLiteral("a1")), account(QStringLiteral("a2"), stamp(), stamp(5))};
    rows.categories = {category(QStringLiteral("c1"))};
    rows.cards = {card(QStringLiteral("k1"), QStringLiteral("a1"))};
    rows.budgets = {budget(QStringLiteral("b1"), QStringLiteral("c1"))};
    rows.goals = {goal(QStringLiteral("g1"))};
    rows.goalEntries = {goalEntry(QStringLiteral("e1"), QStringLiteral("g1"))};
    rows.recurrences = {recurrence(QStringLiteral("r1"), QStringLiteral("a1"), QStringLiteral("c1"))};
    // A card purchase: it starts as an ordinary transaction, then gives up its account and payment
    // method for a card and an invoice month. It is the first of three installments, and the group
    // carries this row's own id.
    TransactionRecord onCard = transaction(QStringLiteral("t2"), QStringLiteral("a1"), QStringLiteral("c1"));
    onCard.accountId.reset();
    onCard.cardId = QStringLiteral("k1");
    onCard.invoiceMonth = QStringLiteral("2025-03");
    onCard.installmentGroupId = QStringLiteral("t2");
    onCard.installmentNumber = 1;
    onCard.installmentCount = 3;
    onCard.paymentMethod.reset();
    // An occurrence of recurrence r1, still pending. It is the sample row with a dueDate and a
    // recurrenceDate, which the tests of bad dates rely on.
    TransactionRecord fromSeries = transaction(QStringLiteral("t3"), QStringLiteral("a1"), QStringLiteral("c1"));
    fromSeries.status = TransactionStatus::pending;
    fromSeries.recurrenceId = QStringLiteral("r1");
    fromSeries.recurrenceDate = QStringLiteral("2025-03-05");
    fromSeries.dueDate = QStringLiteral("2025-03-05");
    // The order is part of the fixture: index 1 is the card purchase, index 2 the recurring one
    // and index 3 the soft-deleted one.
    rows.transactions = {transaction(QStringLiteral("t1"), QStringLiteral("a1"), QStringLiteral("c1")), onCard,
        fromSeries,
        transaction(QStringLiteral("t4"), QStringLiteral("a1"), QStringLiteral("c1"), stamp(), stamp(9))};
    rows.settings = {setting(QStringLiteral("user_name"), QStringLiteral("Família Souza")),
        setting(QStringLiteral("theme"), QStringLiteral("dark"))};
    return rows;
}

// Builds a new but equal backup on each call, so tests can compare a result with a second call.
// The export moment is 77 microseconds after the base stamp, at .120534, which sets it apart from
// the stamps of the rows.
inline BackupData sampleBackup()
{
    return BackupData(5, stamp(77), QStringLiteral("Família Souza"), sampleRows());
}

}  // namespace vorlek::test
