#pragma once

#include "core/date_time.h"
#include "data/database/sql_value.h"
#include "data/database/value.h"
#include "domain/enums.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace vorlek {

// The partial rows of the nine tables: one Value slot per column, in column order, plus `rowid`,
// which nothing sets. The plain form (every slot absent) serves updates; insert() takes exactly
// the columns that are NOT NULL without a default and leaves every other slot absent, so that
// the SQL default applies; set further slots on the result before writing it:
//   auto row = AccountsCompanion::insert(id, now, now, name, AccountType::checking, color, icon);
//   row.sortOrder = 3;
// toColumns() holds exactly the present slots, a present null as NULL.

struct AccountsCompanion {
    Value<QString> id{};
    Value<DateTime> createdAt{};
    Value<DateTime> updatedAt{};
    Value<std::optional<DateTime>> deletedAt{};
    Value<QString> name{};
    Value<AccountType> type{};
    Value<quint32> color{};
    Value<QString> icon{};
    Value<qint64> initialBalanceCents{};
    Value<bool> archived{};
    Value<qint64> sortOrder{};
    Value<qint64> rowid{};

    static AccountsCompanion insert(const QString &id, const DateTime &createdAt, const DateTime &updatedAt, const QString &name, AccountType type, quint32 color, const QString &icon);
    ColumnMap toColumns() const;
    QString toString() const;
    friend bool operator==(const AccountsCompanion &, const AccountsCompanion &) = default;
};
size_t qHash(const AccountsCompanion &row, size_t seed = 0);

struct CategoriesCompanion {
    Value<QString> id{};
    Value<DateTime> createdAt{};
    Value<DateTime> updatedAt{};
    Value<std::optional<DateTime>> deletedAt{};
    Value<QString> name{};
    Value<CategoryKind> kind{};
    Value<QString> icon{};
    Value<quint32> color{};
    Value<bool> archived{};
    Value<qint64> sortOrder{};
    Value<qint64> rowid{};

    static CategoriesCompanion insert(const QString &id, const DateTime &createdAt, const DateTime &updatedAt, const QString &name, CategoryKind kind, const QString &icon, quint32 color);
    ColumnMap toColumns() const;
    QString toString() const;
    friend bool operator==(const CategoriesCompanion &, const CategoriesCompanion &) = default;
};
size_t qHash(const CategoriesCompanion &row, size_t seed = 0);

struct CardsCompanion {
    Value<QString> id{};
    Value<DateTime> createdAt{};
    Value<DateTime> updatedAt{};
    Value<std::optional<DateTime>> deletedAt{};
    Value<QString> name{};
    Value<CardBrand> brand{};
    Value<quint32> color{};
    Value<qint64> limitCents{};
    Value<qint64> closingDay{};
    Value<qint64> dueDay{};
    Value<std::optional<QString>> paymentAccountId{};
    Value<std::optional<QString>> last4{};
    Value<bool> archived{};
    Value<qint64> sortOrder{};
    Value<qint64> rowid{};

    static CardsCompanion insert(const QString &id, const DateTime &createdAt, const DateTime &updatedAt, const QString &name, CardBrand brand, quint32 color, qint64 limitCents, qint64 closingDay, qint64 dueDay);
    ColumnMap toColumns() const;
    QString toString() const;
    friend bool operator==(const CardsCompanion &, const CardsCompanion &) = default;
};
size_t qHash(const CardsCompanion &row, size_t seed = 0);

struct RecurrencesCompanion {
    Value<QString> id{};
    Value<DateTime> createdAt{};
    Value<DateTime> updatedAt{};
    Value<std::optional<DateTime>> deletedAt{};
    Value<TransactionType> type{};
    Value<qint64> amountCents{};
    Value<QString> description{};
    Value<std::optional<QString>> categoryId{};
    Value<QString> accountId{};
    Value<std::optional<QString>> toAccountId{};
    Value<QString> notes{};
    Value<RecurrenceFrequency> frequency{};
    Value<qint64> interval{};
    Value<QString> startDate{};
    Value<std::optional<QString>> endDate{};
    Value<qint64> rowid{};

    static RecurrencesCompanion insert(const QString &id, const DateTime &createdAt, const DateTime &updatedAt, TransactionType type, qint64 amountCents, const QString &accountId, RecurrenceFrequency frequency, const QString &startDate);
    ColumnMap toColumns() const;
    QString toString() const;
    friend bool operator==(const RecurrencesCompanion &, const RecurrencesCompanion &) = default;
};
size_t qHash(const RecurrencesCompanion &row, size_t seed = 0);

struct TransactionsCompanion {
    Value<QString> id{};
    Value<DateTime> createdAt{};
    Value<DateTime> updatedAt{};
    Value<std::optional<DateTime>> deletedAt{};
    Value<TransactionType> type{};
    Value<qint64> amountCents{};
    Value<QString> date{};
    Value<QString> description{};
    Value<std::optional<QString>> categoryId{};
    Value<std::optional<QString>> accountId{};
    Value<std::optional<QString>> toAccountId{};
    Value<QString> notes{};
    Value<TransactionStatus> status{};
    Value<std::optional<QString>> dueDate{};
    Value<std::optional<QString>> recurrenceId{};
    Value<std::optional<QString>> recurrenceDate{};
    Value<std::optional<QString>> cardId{};
    Value<std::optional<QString>> invoiceMonth{};
    Value<std::optional<QString>> installmentGroupId{};
    Value<std::optional<qint64>> installmentNumber{};
    Value<std::optional<qint64>> installmentCount{};
    Value<std::optional<PaymentMethod>> paymentMethod{};
    Value<qint64> rowid{};

    static TransactionsCompanion insert(const QString &id, const DateTime &createdAt, const DateTime &updatedAt, TransactionType type, qint64 amountCents, const QString &date, TransactionStatus status);
    ColumnMap toColumns() const;
    QString toString() const;
    friend bool operator==(const TransactionsCompanion &, const TransactionsCompanion &) = default;
};
size_t qHash(const TransactionsCompanion &row, size_t seed = 0);

struct BudgetsCompanion {
    Value<QString> id{};
    Value<DateTime> createdAt{};
    Value<DateTime> updatedAt{};
    Value<std::optional<DateTime>> deletedAt{};
    Value<QString> categoryId{};
    Value<qint64> amountCents{};
    Value<qint64> rowid{};

    static BudgetsCompanion insert(const QString &id, const DateTime &createdAt, const DateTime &updatedAt, const QString &categoryId, qint64 amountCents);
    ColumnMap toColumns() const;
    QString toString() const;
    friend bool operator==(const BudgetsCompanion &, const BudgetsCompanion &) = default;
};
size_t qHash(const BudgetsCompanion &row, size_t seed = 0);

struct GoalsCompanion {
    Value<QString> id{};
    Value<DateTime> createdAt{};
    Value<DateTime> updatedAt{};
    Value<std::optional<DateTime>> deletedAt{};
    Value<QString> name{};
    Value<qint64> targetCents{};
    Value<std::optional<QString>> deadline{};
    Value<quint32> color{};
    Value<QString> icon{};
    Value<std::optional<QString>> accountId{};
    Value<bool> archived{};
    Value<qint64> sortOrder{};
    Value<qint64> rowid{};

    static GoalsCompanion insert(const QString &id, const DateTime &createdAt, const DateTime &updatedAt, const QString &name, qint64 targetCents, quint32 color, const QString &icon);
    ColumnMap toColumns() const;
    QString toString() const;
    friend bool operator==(const GoalsCompanion &, const GoalsCompanion &) = default;
};
size_t qHash(const GoalsCompanion &row, size_t seed = 0);

struct GoalEntriesCompanion {
    Value<QString> id{};
    Value<DateTime> createdAt{};
    Value<DateTime> updatedAt{};
    Value<std::optional<DateTime>> deletedAt{};
    Value<QString> goalId{};
    Value<qint64> amountCents{};
    Value<QString> date{};
    Value<QString> note{};
    Value<qint64> rowid{};

    static GoalEntriesCompanion insert(const QString &id, const DateTime &createdAt, const DateTime &updatedAt, const QString &goalId, qint64 amountCents, const QString &date);
    ColumnMap toColumns() const;
    QString toString() const;
    friend bool operator==(const GoalEntriesCompanion &, const GoalEntriesCompanion &) = default;
};
size_t qHash(const GoalEntriesCompanion &row, size_t seed = 0);

struct AppSettingsCompanion {
    Value<QString> key{};
    Value<QString> value{};
    Value<DateTime> updatedAt{};
    Value<qint64> rowid{};

    static AppSettingsCompanion insert(const QString &key, const QString &value, const DateTime &updatedAt);
    ColumnMap toColumns() const;
    QString toString() const;
    friend bool operator==(const AppSettingsCompanion &, const AppSettingsCompanion &) = default;
};
size_t qHash(const AppSettingsCompanion &row, size_t seed = 0);

}  // namespace vorlek
