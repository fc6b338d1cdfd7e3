#include "data/database/companions.h"

#include "data/database/record_codec.h"

namespace vorlek {

#define VORLEK_COMPANION_FUNCTIONS(C)                                                  \
    ColumnMap C::toColumns() const { return codec::companionColumns(*this); }          \
    QString C::toString() const { return codec::companionText(*this); }               \
    size_t qHash(const C &row, size_t seed) { return codec::rowHash<C, CompanionTraits<C>>(row, seed); }

VORLEK_COMPANION_FUNCTIONS(AccountsCompanion)
VORLEK_COMPANION_FUNCTIONS(CategoriesCompanion)
VORLEK_COMPANION_FUNCTIONS(CardsCompanion)
VORLEK_COMPANION_FUNCTIONS(RecurrencesCompanion)
VORLEK_COMPANION_FUNCTIONS(TransactionsCompanion)
VORLEK_COMPANION_FUNCTIONS(BudgetsCompanion)
VORLEK_COMPANION_FUNCTIONS(GoalsCompanion)
VORLEK_COMPANION_FUNCTIONS(GoalEntriesCompanion)
VORLEK_COMPANION_FUNCTIONS(AppSettingsCompanion)

#undef VORLEK_COMPANION_FUNCTIONS

AccountsCompanion AccountsCompanion::insert(const QString &id, const DateTime &createdAt, const DateTime &updatedAt,
    const QString &name, AccountType type, quint32 color, const QString &icon)
{
    AccountsCompanion row;
    row.id = id;
    row.createdAt = createdAt;
    row.updatedAt = updatedAt;
    row.name = name;
    row.type = type;
    row.color = color;
    row.icon = icon;
    return row;
}

CategoriesCompanion CategoriesCompanion::insert(const QString &id, const DateTime &createdAt,
    const DateTime &updatedAt, const QString &name, CategoryKind kind, const QString &icon, quint32 color)
{
    CategoriesCompanion row;
    row.id = id;
    row.createdAt = createdAt;
    row.updatedAt = updatedAt;
    row.name = name;
    row.kind = kind;
    row.icon = icon;
    row.color = color;
    return row;
}

CardsCompanion CardsCompanion::insert(const QString &id, const DateTime &createdAt, const DateTime &updatedAt,
    const QString &name, CardBrand brand, quint32 color, qint64 limitCents, qint64 closingDay, qint64 dueDay)
{
    CardsCompanion row;
    row.id = id;
    row.createdAt = createdAt;
    row.updatedAt = updatedAt;
    row.name = name;
    row.brand = brand;
    row.color = color;
    row.limitCents = limitCents;
    row.closingDay = closingDay;
    row.dueDay = dueDay;
    return row;
}

RecurrencesCompanion RecurrencesCompanion::insert(const QString &id, const DateTime &createdAt,
    const DateTime &updatedAt, TransactionType type, qint64 amountCents, const QString &accountId,
    RecurrenceFrequency frequency, const QString &startDate)
{
    RecurrencesCompanion row;
    row.id = id;
    row.createdAt = createdAt;
    row.updatedAt = updatedAt;
    row.type = type;
    row.amountCents = amountCents;
    row.accountId = accountId;
    row.frequency = frequency;
    row.startDate = startDate;
    return row;
}

TransactionsCompanion TransactionsCompanion::insert(const QString &id, const DateTime &createdAt,
    const DateTime &updatedAt, TransactionType type, qint64 amountCents, const QString &date, TransactionStatus status)
{
    TransactionsCompanion row;
    row.id = id;
    row.createdAt = createdAt;
    row.updatedAt = updatedAt;
    row.type = type;
    row.amountCents = amountCents;
    row.date = date;
    row.status = status;
    return row;
}

BudgetsCompanion BudgetsCompanion::insert(const QString &id, const DateTime &createdAt, const DateTime &updatedAt,
    const QString &categoryId, qint64 amountCents)
{
    BudgetsCompanion row;
    row.id = id;
    row.createdAt = createdAt;
    row.updatedAt = updatedAt;
    row.categoryId = categoryId;
    row.amountCents = amountCents;
    return row;
}

GoalsCompanion GoalsCompanion::insert(const QString &id, const DateTime &createdAt, const DateTime &updatedAt,
    const QString &name, qint64 targetCents, quint32 color, const QString &icon)
{
    GoalsCompanion row;
    row.id = id;
    row.createdAt = createdAt;
    row.updatedAt = updatedAt;
    row.name = name;
    row.targetCents = targetCents;
    row.color = color;
    row.icon = icon;
    return row;
}

GoalEntriesCompanion GoalEntriesCompanion::insert(const QString &id, const DateTime &createdAt,
    const DateTime &updatedAt, const QString &goalId, qint64 amountCents, const QString &date)
{
    GoalEntriesCompanion row;
    row.id = id;
    row.createdAt = createdAt;
    row.updatedAt = updatedAt;
    row.goalId = goalId;
    row.amountCents = amountCents;
    row.date = date;
    return row;
}

AppSettingsCompanion AppSettingsCompanion::insert(const QString &key, const QString &value, const DateTime &updatedAt)
{
    AppSettingsCompanion row;
    row.key = key;
    row.value = value;
    row.updatedAt = updatedAt;
    return row;
}

}  // namespace vorlek
