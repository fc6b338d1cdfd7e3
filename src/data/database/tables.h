#pragma once

#include "data/database/companions.h"
#include "domain/records.h"
#include "data/database/table_descriptor.h"

#include <array>
#include <tuple>

namespace vorlek {

// The nine tables as data: columns in table order with their SQL type, nullability, default,
// check, constraint text, length check and JSON key. Statements, mapping, validation and the
// JSON form are written once over these descriptors.
namespace tables {

using K = ColumnKind;

inline constexpr const char *archivedCheck = "CHECK (\"archived\" IN (0, 1))";

#define VORLEK_SYNC_COLUMNS                                          \
    ColumnDescriptor{"id", "id", K::text},                           \
        ColumnDescriptor{"created_at", "createdAt", K::dateTime},    \
        ColumnDescriptor{"updated_at", "updatedAt", K::dateTime},    \
        ColumnDescriptor{"deleted_at", "deletedAt", K::dateTime, true}

inline constexpr ColumnDescriptor accountsColumns[] = {
    VORLEK_SYNC_COLUMNS,
    {"name", "name", K::text, false, nullptr, nullptr, nullptr, 1, 60},
    {"type", "type", K::enumeration},
    {"color", "color", K::colour},
    {"icon", "icon", K::text},
    {"initial_balance_cents", "initialBalanceCents", K::integer, false, "0"},
    {"archived", "archived", K::boolean, false, "0", nullptr, archivedCheck},
    {"sort_order", "sortOrder", K::integer, false, "0"},
};

inline constexpr ColumnDescriptor categoriesColumns[] = {
    VORLEK_SYNC_COLUMNS,
    {"name", "name", K::text, false, nullptr, nullptr, nullptr, 1, 40},
    {"kind", "kind", K::enumeration},
    {"icon", "icon", K::text},
    {"color", "color", K::colour},
    {"archived", "archived", K::boolean, false, "0", nullptr, archivedCheck},
    {"sort_order", "sortOrder", K::integer, false, "0"},
};

inline constexpr ColumnDescriptor cardsColumns[] = {
    VORLEK_SYNC_COLUMNS,
    {"name", "name", K::text, false, nullptr, nullptr, nullptr, 1, 40},
    {"brand", "brand", K::enumeration},
    {"color", "color", K::colour},
    {"limit_cents", "limitCents", K::integer, false, nullptr, "\"limit_cents\" >= 0"},
    {"closing_day", "closingDay", K::integer, false, nullptr, "\"closing_day\" BETWEEN 1 AND 31"},
    {"due_day", "dueDay", K::integer, false, nullptr, "\"due_day\" BETWEEN 1 AND 31"},
    {"payment_account_id", "paymentAccountId", K::text, true, nullptr, nullptr, "REFERENCES accounts (id)"},
    {"last4", "last4", K::text, true, nullptr, nullptr, nullptr, 4, 4},
    {"archived", "archived", K::boolean, false, "0", nullptr, archivedCheck},
    {"sort_order", "sortOrder", K::integer, false, "0"},
};

inline constexpr ColumnDescriptor recurrencesColumns[] = {
    VORLEK_SYNC_COLUMNS,
    {"type", "type", K::enumeration},
    {"amount_cents", "amountCents", K::integer, false, nullptr, "\"amount_cents\" > 0"},
    {"description", "description", K::text, false, "''"},
    {"category_id", "categoryId", K::text, true, nullptr, nullptr, "REFERENCES categories (id)"},
    {"account_id", "accountId", K::text, false, nullptr, nullptr, "REFERENCES accounts (id)"},
    {"to_account_id", "toAccountId", K::text, true, nullptr, nullptr, "REFERENCES accounts (id)"},
    {"notes", "notes", K::text, false, "''"},
    {"frequency", "frequency", K::enumeration},
    {"interval", "interval", K::integer, false, "1", "\"interval\" >= 1"},
    {"start_date", "startDate", K::text, false, nullptr, nullptr, nullptr, 10, 10},
    {"end_date", "endDate", K::text, true},
};

inline constexpr ColumnDescriptor transactionsColumns[] = {
    VORLEK_SYNC_COLUMNS,
    {"type", "type", K::enumeration},
    {"amount_cents", "amountCents", K::integer, false, nullptr, "\"amount_cents\" > 0"},
    {"date", "date", K::text, false, nullptr, nullptr, nullptr, 10, 10},
    {"description", "description", K::text, false, "''"},
    {"category_id", "categoryId", K::text, true, nullptr, nullptr, "REFERENCES categories (id)"},
    {"account_id", "accountId", K::text, true, nullptr, nullptr, "REFERENCES accounts (id)"},
    {"to_account_id", "toAccountId", K::text, true, nullptr, nullptr, "REFERENCES accounts (id)"},
    {"notes", "notes", K::text, false, "''"},
    {"status", "status", K::enumeration},
    {"due_date", "dueDate", K::text, true},
    {"recurrence_id", "recurrenceId", K::text, true, nullptr, nullptr, "REFERENCES recurrences (id)"},
    {"recurrence_date", "recurrenceDate", K::text, true},
    {"card_id", "cardId", K::text, true, nullptr, nullptr, "REFERENCES cards (id)"},
    {"invoice_month", "invoiceMonth", K::text, true},
    {"installment_group_id", "installmentGroupId", K::text, true},
    {"installment_number", "installmentNumber", K::integer, true},
    {"installment_count", "installmentCount", K::integer, true},
    {"payment_method", "paymentMethod", K::enumeration, true},
};

inline constexpr ColumnDescriptor budgetsColumns[] = {
    VORLEK_SYNC_COLUMNS,
    {"category_id", "categoryId", K::text, false, nullptr, nullptr, "REFERENCES categories (id)"},
    {"amount_cents", "amountCents", K::integer, false, nullptr, "\"amount_cents\" > 0"},
};

inline constexpr ColumnDescriptor goalsColumns[] = {
    VORLEK_SYNC_COLUMNS,
    {"name", "name", K::text, false, nullptr, nullptr, nullptr, 1, 60},
    {"target_cents", "targetCents", K::integer, false, nullptr, "\"target_cents\" > 0"},
    {"deadline", "deadline", K::text, true},
    {"color", "color", K::colour},
    {"icon", "icon", K::text},
    {"account_id", "accountId", K::text, true, nullptr, nullptr, "REFERENCES accounts (id)"},
    {"archived", "archived", K::boolean, false, "0", nullptr, archivedCheck},
    {"sort_order", "sortOrder", K::integer, false, "0"},
};

inline constexpr ColumnDescriptor goalEntriesColumns[] = {
    VORLEK_SYNC_COLUMNS,
    {"goal_id", "goalId", K::text, false, nullptr, nullptr, "REFERENCES goals (id)"},
    {"amount_cents", "amountCents", K::integer, false, nullptr, "NOT (\"amount_cents\" = 0)"},
    {"date", "date", K::text, false, nullptr, nullptr, nullptr, 10, 10},
    {"note", "note", K::text, false, "''"},
};

inline constexpr ColumnDescriptor appSettingsColumns[] = {
    {"key", "key", K::text},
    {"value", "value", K::text},
    {"updated_at", "updatedAt", K::dateTime},
};

#undef VORLEK_SYNC_COLUMNS

inline constexpr TableDescriptor accounts{"accounts", "Account", "AccountsCompanion", accountsColumns, "id"};
inline constexpr TableDescriptor categories{"categories", "Category", "CategoriesCompanion", categoriesColumns, "id"};
inline constexpr TableDescriptor cards{"cards", "CreditCard", "CardsCompanion", cardsColumns, "id"};
inline constexpr TableDescriptor recurrences{"recurrences", "Recurrence", "RecurrencesCompanion", recurrencesColumns, "id"};
inline constexpr TableDescriptor transactions{
    "transactions", "TransactionRecord", "TransactionsCompanion", transactionsColumns, "id"};
inline constexpr TableDescriptor budgets{"budgets", "Budget", "BudgetsCompanion", budgetsColumns, "id"};
inline constexpr TableDescriptor goals{"goals", "Goal", "GoalsCompanion", goalsColumns, "id"};
inline constexpr TableDescriptor goalEntries{"goal_entries", "GoalEntry", "GoalEntriesCompanion", goalEntriesColumns, "id"};
inline constexpr TableDescriptor appSettings{
    "app_settings", "AppSetting", "AppSettingsCompanion", appSettingsColumns, "key"};

// In the order in which a new file creates them.
inline constexpr std::array<const TableDescriptor *, 9> all{
    &accounts, &categories, &cards, &recurrences, &transactions, &budgets, &goals, &goalEntries, &appSettings};

}  // namespace tables

// Ties a record and its partial row to their table: the descriptor and the members in column
// order. Specialised once per table below.
template<typename Record>
struct RecordTraits;

template<typename Companion>
struct CompanionTraits;

#define VORLEK_TABLE_TRAITS(RecordType, CompanionType, descriptor, ...)                                   \
    template<>                                                                                            \
    struct RecordTraits<RecordType> {                                                                     \
        using Companion = CompanionType;                                                                  \
        static constexpr const TableDescriptor &table = descriptor;                                       \
        static constexpr auto fields = std::make_tuple(VORLEK_MEMBERS(RecordType, __VA_ARGS__));          \
    };                                                                                                    \
    template<>                                                                                            \
    struct CompanionTraits<CompanionType> {                                                               \
        using Record = RecordType;                                                                        \
        static constexpr const TableDescriptor &table = descriptor;                                       \
        static constexpr auto fields = std::make_tuple(VORLEK_MEMBERS(CompanionType, __VA_ARGS__));       \
    };

// Up to 22 members: expands "T, a, b" into "&T::a, &T::b".
#define VORLEK_M1(T, a) &T::a
#define VORLEK_M2(T, a, ...) &T::a, VORLEK_M1(T, __VA_ARGS__)
#define VORLEK_M3(T, a, ...) &T::a, VORLEK_M2(T, __VA_ARGS__)
#define VORLEK_M4(T, a, ...) &T::a, VORLEK_M3(T, __VA_ARGS__)
#define VORLEK_M5(T, a, ...) &T::a, VORLEK_M4(T, __VA_ARGS__)
#define VORLEK_M6(T, a, ...) &T::a, VORLEK_M5(T, __VA_ARGS__)
#define VORLEK_M7(T, a, ...) &T::a, VORLEK_M6(T, __VA_ARGS__)
#define VORLEK_M8(T, a, ...) &T::a, VORLEK_M7(T, __VA_ARGS__)
#define VORLEK_M9(T, a, ...) &T::a, VORLEK_M8(T, __VA_ARGS__)
#define VORLEK_M10(T, a, ...) &T::a, VORLEK_M9(T, __VA_ARGS__)
#define VORLEK_M11(T, a, ...) &T::a, VORLEK_M10(T, __VA_ARGS__)
#define VORLEK_M12(T, a, ...) &T::a, VORLEK_M11(T, __VA_ARGS__)
#define VORLEK_M13(T, a, ...) &T::a, VORLEK_M12(T, __VA_ARGS__)
#define VORLEK_M14(T, a, ...) &T::a, VORLEK_M13(T, __VA_ARGS__)
#define VORLEK_M15(T, a, ...) &T::a, VORLEK_M14(T, __VA_ARGS__)
#define VORLEK_M16(T, a, ...) &T::a, VORLEK_M15(T, __VA_ARGS__)
#define VORLEK_M17(T, a, ...) &T::a, VORLEK_M16(T, __VA_ARGS__)
#define VORLEK_M18(T, a, ...) &T::a, VORLEK_M17(T, __VA_ARGS__)
#define VORLEK_M19(T, a, ...) &T::a, VORLEK_M18(T, __VA_ARGS__)
#define VORLEK_M20(T, a, ...) &T::a, VORLEK_M19(T, __VA_ARGS__)
#define VORLEK_M21(T, a, ...) &T::a, VORLEK_M20(T, __VA_ARGS__)
#define VORLEK_M22(T, a, ...) &T::a, VORLEK_M21(T, __VA_ARGS__)
#define VORLEK_COUNT(...) VORLEK_COUNT_(__VA_ARGS__, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)
#define VORLEK_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, N, ...) N
#define VORLEK_CAT(a, b) VORLEK_CAT_(a, b)
#define VORLEK_CAT_(a, b) a##b
#define VORLEK_MEMBERS(T, ...) VORLEK_CAT(VORLEK_M, VORLEK_COUNT(__VA_ARGS__))(T, __VA_ARGS__)

VORLEK_TABLE_TRAITS(Account, AccountsCompanion, tables::accounts,
    id, createdAt, updatedAt, deletedAt, name, type, color, icon, initialBalanceCents, archived, sortOrder)
VORLEK_TABLE_TRAITS(Category, CategoriesCompanion, tables::categories,
    id, createdAt, updatedAt, deletedAt, name, kind, icon, color, archived, sortOrder)
VORLEK_TABLE_TRAITS(CreditCard, CardsCompanion, tables::cards,
    id, createdAt, updatedAt, deletedAt, name, brand, color, limitCents, closingDay, dueDay, paymentAccountId, last4,
    archived, sortOrder)
VORLEK_TABLE_TRAITS(Recurrence, RecurrencesCompanion, tables::recurrences,
    id, createdAt, updatedAt, deletedAt, type, amountCents, description, categoryId, accountId, toAccountId, notes,
    frequency, interval, startDate, endDate)
VORLEK_TABLE_TRAITS(TransactionRecord, TransactionsCompanion, tables::transactions,
    id, createdAt, updatedAt, deletedAt, type, amountCents, date, description, categoryId, accountId, toAccountId,
    notes, status, dueDate, recurrenceId, recurrenceDate, cardId, invoiceMonth, installmentGroupId, installmentNumber,
    installmentCount, paymentMethod)
VORLEK_TABLE_TRAITS(Budget, BudgetsCompanion, tables::budgets, id, createdAt, updatedAt, deletedAt, categoryId, amountCents)
VORLEK_TABLE_TRAITS(Goal, GoalsCompanion, tables::goals,
    id, createdAt, updatedAt, deletedAt, name, targetCents, deadline, color, icon, accountId, archived, sortOrder)
VORLEK_TABLE_TRAITS(GoalEntry, GoalEntriesCompanion, tables::goalEntries,
    id, createdAt, updatedAt, deletedAt, goalId, amountCents, date, note)
VORLEK_TABLE_TRAITS(AppSetting, AppSettingsCompanion, tables::appSettings, key, value, updatedAt)

#undef VORLEK_TABLE_TRAITS
#undef VORLEK_MEMBERS
#undef VORLEK_CAT_
#undef VORLEK_CAT
#undef VORLEK_COUNT_
#undef VORLEK_COUNT
#undef VORLEK_M1
#undef VORLEK_M2
#undef VORLEK_M3
#undef VORLEK_M4
#undef VORLEK_M5
#undef VORLEK_M6
#undef VORLEK_M7
#undef VORLEK_M8
#undef VORLEK_M9
#undef VORLEK_M10
#undef VORLEK_M11
#undef VORLEK_M12
#undef VORLEK_M13
#undef VORLEK_M14
#undef VORLEK_M15
#undef VORLEK_M16
#undef VORLEK_M17
#undef VORLEK_M18
#undef VORLEK_M19
#undef VORLEK_M20
#undef VORLEK_M21
#undef VORLEK_M22

template<typename T>
concept TableRecord = requires { RecordTraits<T>::table; };

template<typename T>
concept TableCompanion = requires { CompanionTraits<T>::table; };

}  // namespace vorlek
