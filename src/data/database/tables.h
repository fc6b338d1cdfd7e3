/*
 * Turns the column lists of domain/records.h into compile-time table data. VORLEK_DESCRIBE_COLUMN
 * expands a list into column descriptors, and VORLEK_MEMBER_POINTER expands the same list into
 * member pointers for the record and its companion. All follow the list's order, so one index
 * means the same column in all three. The traits lead from a type to its table, and
 * VORLEK_FOR_EACH_TABLE repeats a macro for each pair of types.
 */
#pragma once

#include "data/database/companions.h"
#include "domain/records.h"
#include "data/database/table_descriptor.h"

#include <array>
#include <iterator>
#include <optional>
#include <tuple>
#include <type_traits>

namespace vorlek {

// The nine tables as data: columns in table order with their SQL type, nullability, default,
// check, constraint text, length check and JSON key, each made from its table's list of columns
// in domain/records.h. Statements, mapping, validation and the JSON form are written once over
// these descriptors.
namespace tables {

namespace detail {

// Splits a member's type into what the column holds and whether it may be NULL:
// std::optional<qint64> gives qint64 and true, a bare qint64 gives qint64 and false.
template<typename T>
struct Stored {
    using Type = T;
    static constexpr bool nullable = false;
};
// Takes off the optional, so that kindOf() chooses by the type inside and needs no case for
// nullable members.
template<typename T>
struct Stored<std::optional<T>> {
    using Type = T;
    static constexpr bool nullable = true;
};

// The kind follows from the type in memory: a colour is the one 32-bit unsigned field.
template<typename T>
consteval ColumnKind kindOf()
{
    // The types are compared exactly, without conversions: an int member is not taken for a qint64
    // but falls to the last branch, where StoredEnum must admit it or the build stops.
    if constexpr (std::is_same_v<T, QString>) {
        return ColumnKind::text;
    } else if constexpr (std::is_same_v<T, qint64>) {
        return ColumnKind::integer;
    } else if constexpr (std::is_same_v<T, bool>) {
        return ColumnKind::boolean;
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return ColumnKind::dateTime;
    } else if constexpr (std::is_same_v<T, quint32>) {
        return ColumnKind::colour;
    } else {
        static_assert(StoredEnum<T>, "a column holds text, a 64-bit integer, a boolean, a date-time, a colour or an enumeration");
        return ColumnKind::enumeration;
    }
}

// Makes one column's descriptor: kind and nullability come from the member's type, the rest from
// the list's entry. Being consteval, it runs its check while compiling and costs nothing at run
// time.
template<typename T>
consteval ColumnDescriptor describe(const char *sqlName, const char *fieldName, bool insertTakesIt, ColumnStorage storage)
{
    // The braces fill ColumnDescriptor by position, so a change to the order of its members must
    // be repeated here: defaultSql, check and constraint share one type and would be swapped
    // without an error.
    const ColumnDescriptor column{sqlName, fieldName, kindOf<typename Stored<T>::Type>(), Stored<T>::nullable,
        storage.defaultSql, storage.check, storage.constraint, storage.minLength, storage.maxLength};
    // insert() takes exactly the columns SQL cannot fill by itself.
    if (insertTakesIt != (!column.nullable && column.defaultSql == nullptr)) {
        // A throw reached in a consteval call is a compile error, so a mismatch stops the build:
        // an optional member marked required gives true against false, and so does a bare member
        // marked defaulted that has no defaultSql, the other way round.
        throw "a column is required on insert exactly when it is NOT NULL without a default";
    }
    return column;
}

// The macro below pastes the list's word onto this prefix, so required picks the first constant
// and defaulted the second; any other word names no constant and does not compile.
inline constexpr bool takenOnInsert_required = true;
inline constexpr bool takenOnInsert_defaulted = false;

}  // namespace detail

// The arguments after the insert word become the initialiser of ColumnStorage, so an entry without
// them keeps its defaults. Designators must follow the order of that struct's members. The
// trailing comma separates the array's elements.
#define VORLEK_DESCRIBE_COLUMN(type, field, sqlName, insert, ...) \
    detail::describe<type>(sqlName, #field, detail::takenOnInsert_##insert, ColumnStorage{__VA_ARGS__}),

// The descriptors below keep spans into these arrays rather than copies, which works because the
// arrays live as long as the program.
inline constexpr ColumnDescriptor accountsColumns[] = {VORLEK_ACCOUNT_COLUMNS(VORLEK_DESCRIBE_COLUMN)};
inline constexpr ColumnDescriptor categoriesColumns[] = {VORLEK_CATEGORY_COLUMNS(VORLEK_DESCRIBE_COLUMN)};
inline constexpr ColumnDescriptor cardsColumns[] = {VORLEK_CREDIT_CARD_COLUMNS(VORLEK_DESCRIBE_COLUMN)};
inline constexpr ColumnDescriptor recurrencesColumns[] = {VORLEK_RECURRENCE_COLUMNS(VORLEK_DESCRIBE_COLUMN)};
inline constexpr ColumnDescriptor transactionsColumns[] = {VORLEK_TRANSACTION_COLUMNS(VORLEK_DESCRIBE_COLUMN)};
inline constexpr ColumnDescriptor budgetsColumns[] = {VORLEK_BUDGET_COLUMNS(VORLEK_DESCRIBE_COLUMN)};
inline constexpr ColumnDescriptor goalsColumns[] = {VORLEK_GOAL_COLUMNS(VORLEK_DESCRIBE_COLUMN)};
inline constexpr ColumnDescriptor goalEntriesColumns[] = {VORLEK_GOAL_ENTRY_COLUMNS(VORLEK_DESCRIBE_COLUMN)};
inline constexpr ColumnDescriptor appSettingsColumns[] = {VORLEK_APP_SETTING_COLUMNS(VORLEK_DESCRIBE_COLUMN)};

#undef VORLEK_DESCRIBE_COLUMN

inline constexpr TableDescriptor accounts{"accounts", "Account", "AccountsCompanion", accountsColumns, "id"};
inline constexpr TableDescriptor categories{"categories", "Category", "CategoriesCompanion", categoriesColumns, "id"};
inline constexpr TableDescriptor cards{"cards", "CreditCard", "CardsCompanion", cardsColumns, "id"};
inline constexpr TableDescriptor recurrences{"recurrences", "Recurrence", "RecurrencesCompanion", recurrencesColumns, "id"};
inline constexpr TableDescriptor transactions{
    "transactions", "TransactionRecord", "TransactionsCompanion", transactionsColumns, "id"};
inline constexpr TableDescriptor budgets{"budgets", "Budget", "BudgetsCompanion", budgetsColumns, "id"};
inline constexpr TableDescriptor goals{"goals", "Goal", "GoalsCompanion", goalsColumns, "id"};
inline constexpr TableDescriptor goalEntries{"goal_entries", "GoalEntry", "GoalEntriesCompanion", goalEntriesColumns, "id"};
// This table's primary key is not called id, so code written over all tables has to take the name
// from primaryKey.
inline constexpr TableDescriptor appSettings{
    "app_settings", "AppSetting", "AppSettingsCompanion", appSettingsColumns, "key"};

// In the order in which a new file creates them.
inline constexpr std::array<const TableDescriptor *, 9> all{
    &accounts, &categories, &cards, &recurrences, &transactions, &budgets, &goals, &goalEntries, &appSettings};

}  // namespace tables

// Ties a record and its partial row to their table: the descriptor and the members in column
// order, from the same list of columns as both. Specialised once per table below.
template<typename Record>
struct RecordTraits;

// Declared without a body, so that a type with no table has no traits to read and the concept
// TableCompanion is false for it instead of failing the build.
template<typename Companion>
struct CompanionTraits;

// Each column adds a comma before its pointer, which leaves an empty first argument for
// VORLEK_DROP_FIRST to take off. Self is whichever type is being specialised, so one macro serves
// the record and the companion.
#define VORLEK_MEMBER_POINTER(type, field, ...) , &Self::field
// The companion needs a member of the same name for each field of the list, or its pointers do not
// compile. The closing assertion compares the number of members with the number of descriptor
// columns.
#define VORLEK_TABLE_TRAITS(RecordType, CompanionType, descriptor, COLUMNS)                               \
    template<>                                                                                            \
    struct RecordTraits<RecordType> {                                                                     \
        using Self = RecordType;                                                                          \
        using Companion = CompanionType;                                                                  \
        static constexpr const TableDescriptor &table = descriptor;                                       \
        static constexpr auto fields = std::make_tuple(VORLEK_DROP_FIRST(COLUMNS(VORLEK_MEMBER_POINTER))); \
    };                                                                                                    \
    template<>                                                                                            \
    struct CompanionTraits<CompanionType> {                                                               \
        using Self = CompanionType;                                                                       \
        using Record = RecordType;                                                                        \
        static constexpr const TableDescriptor &table = descriptor;                                       \
        static constexpr auto fields = std::make_tuple(VORLEK_DROP_FIRST(COLUMNS(VORLEK_MEMBER_POINTER))); \
    };                                                                                                    \
    static_assert(std::tuple_size_v<decltype(RecordTraits<RecordType>::fields)> == std::size(descriptor.columns));

// The assertion sees counts alone, so another table's descriptor with as many columns would pass:
// all four arguments of a line must belong to one table. A new table also needs its column array,
// its descriptor and an entry in both all and VORLEK_FOR_EACH_TABLE.
VORLEK_TABLE_TRAITS(Account, AccountsCompanion, tables::accounts, VORLEK_ACCOUNT_COLUMNS)
VORLEK_TABLE_TRAITS(Category, CategoriesCompanion, tables::categories, VORLEK_CATEGORY_COLUMNS)
VORLEK_TABLE_TRAITS(CreditCard, CardsCompanion, tables::cards, VORLEK_CREDIT_CARD_COLUMNS)
VORLEK_TABLE_TRAITS(Recurrence, RecurrencesCompanion, tables::recurrences, VORLEK_RECURRENCE_COLUMNS)
VORLEK_TABLE_TRAITS(TransactionRecord, TransactionsCompanion, tables::transactions, VORLEK_TRANSACTION_COLUMNS)
VORLEK_TABLE_TRAITS(Budget, BudgetsCompanion, tables::budgets, VORLEK_BUDGET_COLUMNS)
VORLEK_TABLE_TRAITS(Goal, GoalsCompanion, tables::goals, VORLEK_GOAL_COLUMNS)
VORLEK_TABLE_TRAITS(GoalEntry, GoalEntriesCompanion, tables::goalEntries, VORLEK_GOAL_ENTRY_COLUMNS)
VORLEK_TABLE_TRAITS(AppSetting, AppSettingsCompanion, tables::appSettings, VORLEK_APP_SETTING_COLUMNS)

#undef VORLEK_TABLE_TRAITS

// Each table's record and partial row, for what is written once per table:
//   X(arguments, Record, Companion)
#define VORLEK_FOR_EACH_TABLE(X, arguments)                   \
    X(arguments, Account, AccountsCompanion)                  \
    X(arguments, Category, CategoriesCompanion)               \
    X(arguments, CreditCard, CardsCompanion)                  \
    X(arguments, Recurrence, RecurrencesCompanion)            \
    X(arguments, TransactionRecord, TransactionsCompanion)    \
    X(arguments, Budget, BudgetsCompanion)                    \
    X(arguments, Goal, GoalsCompanion)                        \
    X(arguments, GoalEntry, GoalEntriesCompanion)             \
    X(arguments, AppSetting, AppSettingsCompanion)
#undef VORLEK_MEMBER_POINTER

template<typename T>
concept TableRecord = requires { RecordTraits<T>::table; };

// Holds for the companions specialised above and not for their records, which have RecordTraits
// instead, so templates can tell a partial row from a full one.
template<typename T>
concept TableCompanion = requires { CompanionTraits<T>::table; };

}  // namespace vorlek
