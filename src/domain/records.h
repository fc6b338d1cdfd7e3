#pragma once

#include "core/date_time.h"
#include "domain/enums.h"

#include <QString>
#include <QTypeInfo>

#include <optional>

namespace vorlek {

// The row records of the nine tables: one field per column, in column order. Records compare
// equal when every field is equal. Their SQL columns, JSON and text forms and hash are written
// once over the table descriptors in data/database/record_codec.h.

struct Account {
    QString id{};
    DateTime createdAt{};
    DateTime updatedAt{};
    std::optional<DateTime> deletedAt{};
    QString name{};
    AccountType type{};
    quint32 color = 0;
    QString icon{};
    qint64 initialBalanceCents = 0;
    bool archived = false;
    qint64 sortOrder = 0;

    friend bool operator==(const Account &, const Account &) = default;
};

struct Category {
    QString id{};
    DateTime createdAt{};
    DateTime updatedAt{};
    std::optional<DateTime> deletedAt{};
    QString name{};
    CategoryKind kind{};
    QString icon{};
    quint32 color = 0;
    bool archived = false;
    qint64 sortOrder = 0;

    friend bool operator==(const Category &, const Category &) = default;
};

struct CreditCard {
    QString id{};
    DateTime createdAt{};
    DateTime updatedAt{};
    std::optional<DateTime> deletedAt{};
    QString name{};
    CardBrand brand{};
    quint32 color = 0;
    qint64 limitCents = 0;
    qint64 closingDay = 0;
    qint64 dueDay = 0;
    std::optional<QString> paymentAccountId{};
    std::optional<QString> last4{};
    bool archived = false;
    qint64 sortOrder = 0;

    friend bool operator==(const CreditCard &, const CreditCard &) = default;
};

struct Recurrence {
    QString id{};
    DateTime createdAt{};
    DateTime updatedAt{};
    std::optional<DateTime> deletedAt{};
    TransactionType type{};
    qint64 amountCents = 0;
    QString description{};
    std::optional<QString> categoryId{};
    QString accountId{};
    std::optional<QString> toAccountId{};
    QString notes{};
    RecurrenceFrequency frequency{};
    qint64 interval = 0;
    QString startDate{};
    std::optional<QString> endDate{};

    friend bool operator==(const Recurrence &, const Recurrence &) = default;
};

struct TransactionRecord {
    QString id{};
    DateTime createdAt{};
    DateTime updatedAt{};
    std::optional<DateTime> deletedAt{};
    TransactionType type{};
    qint64 amountCents = 0;
    QString date{};
    QString description{};
    std::optional<QString> categoryId{};
    std::optional<QString> accountId{};
    std::optional<QString> toAccountId{};
    QString notes{};
    TransactionStatus status{};
    std::optional<QString> dueDate{};
    std::optional<QString> recurrenceId{};
    std::optional<QString> recurrenceDate{};
    std::optional<QString> cardId{};
    std::optional<QString> invoiceMonth{};
    std::optional<QString> installmentGroupId{};
    std::optional<qint64> installmentNumber;
    std::optional<qint64> installmentCount;
    std::optional<PaymentMethod> paymentMethod{};

    friend bool operator==(const TransactionRecord &, const TransactionRecord &) = default;
};

struct Budget {
    QString id{};
    DateTime createdAt{};
    DateTime updatedAt{};
    std::optional<DateTime> deletedAt{};
    QString categoryId{};
    qint64 amountCents = 0;

    friend bool operator==(const Budget &, const Budget &) = default;
};

struct Goal {
    QString id{};
    DateTime createdAt{};
    DateTime updatedAt{};
    std::optional<DateTime> deletedAt{};
    QString name{};
    qint64 targetCents = 0;
    std::optional<QString> deadline{};
    quint32 color = 0;
    QString icon{};
    std::optional<QString> accountId{};
    bool archived = false;
    qint64 sortOrder = 0;

    friend bool operator==(const Goal &, const Goal &) = default;
};

struct GoalEntry {
    QString id{};
    DateTime createdAt{};
    DateTime updatedAt{};
    std::optional<DateTime> deletedAt{};
    QString goalId{};
    qint64 amountCents = 0;
    QString date{};
    QString note{};

    friend bool operator==(const GoalEntry &, const GoalEntry &) = default;
};

struct AppSetting {
    QString key{};
    QString value{};
    DateTime updatedAt{};

    friend bool operator==(const AppSetting &, const AppSetting &) = default;
};

}  // namespace vorlek

// Records hold only Qt strings, optionals of them and plain values: a list may move them in
// memory as bytes (QList then shifts rows on an insert with one memmove, and a sort's reorder
// need not run each member's move).
Q_DECLARE_TYPEINFO(vorlek::Account, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::Category, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::CreditCard, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::Recurrence, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::TransactionRecord, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::Budget, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::Goal, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::GoalEntry, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::AppSetting, Q_RELOCATABLE_TYPE);
