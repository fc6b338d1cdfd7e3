#pragma once

#include "core/date_time.h"
#include "data/database/sql_value.h"
#include "data/database/value.h"
#include "domain/enums.h"
#include "domain/records.h"

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <type_traits>

namespace vorlek {

// The partial rows of the nine tables, from their lists of columns (domain/records.h): one Value
// slot per column, in column order, plus `rowid`, which nothing sets. The plain form (every slot
// absent) serves updates; insert() takes exactly the columns that are NOT NULL without a default
// (`required` in the list), in column order, and leaves every other slot absent, so that the SQL
// default applies; set further slots on the result before writing it:
//   auto row = AccountsCompanion::insert(id, now, now, name, AccountType::checking, color, icon);
//   row.sortOrder = 3;
// toColumns() holds exactly the present slots, a present null as NULL.

// How insert() takes a value: plain values by copy, the rest by reference.
template<typename T>
using InsertArgument = std::conditional_t<std::is_scalar_v<T>, T, const T &>;

#define VORLEK_COMPANION_SLOT(type, field, ...) Value<type> field{};
#define VORLEK_INSERT_PARAMETER(type, field, sqlName, insert, ...) VORLEK_INSERT_PARAMETER_##insert(type, field)
#define VORLEK_INSERT_PARAMETER_required(type, field) , InsertArgument<type> field
#define VORLEK_INSERT_PARAMETER_defaulted(type, field)
#define VORLEK_INSERT_SET(type, field, sqlName, insert, ...) VORLEK_INSERT_SET_##insert(field)
#define VORLEK_INSERT_SET_required(field) row.field = field;
#define VORLEK_INSERT_SET_defaulted(field)

#define VORLEK_COMPANION(Name, COLUMNS)                                                    \
    struct Name {                                                                          \
        COLUMNS(VORLEK_COMPANION_SLOT)                                                     \
        Value<qint64> rowid{};                                                             \
                                                                                           \
        static Name insert(VORLEK_DROP_FIRST(COLUMNS(VORLEK_INSERT_PARAMETER)))            \
        {                                                                                  \
            Name row;                                                                      \
            COLUMNS(VORLEK_INSERT_SET)                                                     \
            return row;                                                                    \
        }                                                                                  \
        ColumnMap toColumns() const;                                                       \
        QString toString() const;                                                          \
        friend bool operator==(const Name &, const Name &) = default;                      \
    };                                                                                     \
    size_t qHash(const Name &row, size_t seed = 0);

VORLEK_COMPANION(AccountsCompanion, VORLEK_ACCOUNT_COLUMNS)
VORLEK_COMPANION(CategoriesCompanion, VORLEK_CATEGORY_COLUMNS)
VORLEK_COMPANION(CardsCompanion, VORLEK_CREDIT_CARD_COLUMNS)
VORLEK_COMPANION(RecurrencesCompanion, VORLEK_RECURRENCE_COLUMNS)
VORLEK_COMPANION(TransactionsCompanion, VORLEK_TRANSACTION_COLUMNS)
VORLEK_COMPANION(BudgetsCompanion, VORLEK_BUDGET_COLUMNS)
VORLEK_COMPANION(GoalsCompanion, VORLEK_GOAL_COLUMNS)
VORLEK_COMPANION(GoalEntriesCompanion, VORLEK_GOAL_ENTRY_COLUMNS)
VORLEK_COMPANION(AppSettingsCompanion, VORLEK_APP_SETTING_COLUMNS)

#undef VORLEK_COMPANION
#undef VORLEK_INSERT_SET_defaulted
#undef VORLEK_INSERT_SET_required
#undef VORLEK_INSERT_SET
#undef VORLEK_INSERT_PARAMETER_defaulted
#undef VORLEK_INSERT_PARAMETER_required
#undef VORLEK_INSERT_PARAMETER
#undef VORLEK_COMPANION_SLOT

}  // namespace vorlek
