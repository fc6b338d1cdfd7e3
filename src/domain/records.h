/*
 * Declares the table records by expanding lists of columns with macros. Each list takes the name
 * of another macro as X and applies it to one column after the other; VORLEK_RECORD passes
 * VORLEK_RECORD_FIELD, which keeps only type and name, and so gets a plain comparable struct. The
 * lists stay defined behind this header, so that other headers can expand them with an X of their
 * own, while the two record macros are undefined after use. A new table needs its list, its
 * VORLEK_RECORD line and its type information at the end.
 */
#pragma once

#include "core/date_time.h"
#include "domain/enums.h"

#include <QString>
#include <QTypeInfo>

#include <optional>

namespace vorlek {

// The nine tables, each declared once as a list of its columns in column order:
//   X(type in memory, field, "sql_name", insert, storage...)
// `insert` is `required` for a column that the partial row's insert() takes (NOT NULL without a
// default), `defaulted` for one it leaves to SQL; the storage designators (default, CHECK,
// constraint text, length check) are read only by data/database/tables.h. From each list follow
// the record below (one field per column), its partial row (data/database/companions.h) and its
// table descriptor, so the statements, the mapping of values, JSON and text forms all agree.
// The list must stay as the files hold it: data/database/schema.cpp keeps the shapes of the
// older versions, and a new column is a new schema version there.

#define VORLEK_SYNC_COLUMNS(X)                                  \
    X(QString, id, "id", required)                              \
    X(DateTime, createdAt, "created_at", required)              \
    X(DateTime, updatedAt, "updated_at", required)              \
    X(std::optional<DateTime>, deletedAt, "deleted_at", defaulted)

// Shared by accounts, categories, credit cards and goals, so that the flag has one definition. The
// CHECK limits the stored number to the two values that a bool can take. The comma inside "IN (0,
// 1)" sits in a string literal and so does not split the macro's arguments.
#define VORLEK_ARCHIVED_COLUMN(X) \
    X(bool, archived, "archived", defaulted, .defaultSql = "0", .constraint = "CHECK (\"archived\" IN (0, 1))")

// The row opens with the shared columns, and the fields of the struct follow in exactly this
// order. Type, color and icon have no default and must be given on insert, while the opening
// balance, the archived flag and the sort order fall back to 0. The opening balance has no CHECK,
// so it may be negative, as for an overdrawn account. A row with deletedAt set is still present in
// the table, so code that sums accounts has to test that field.
#define VORLEK_ACCOUNT_COLUMNS(X)                                                          \
    VORLEK_SYNC_COLUMNS(X)                                                                 \
    X(QString, name, "name", required, .minLength = 1, .maxLength = 60)                    \
    X(AccountType, type, "type", required)                                                 \
    X(quint32, color, "color", required)                                                   \
    X(QString, icon, "icon", required)                                                     \
    X(qint64, initialBalanceCents, "initial_balance_cents", defaulted, .defaultSql = "0") \
    VORLEK_ARCHIVED_COLUMN(X)                                                              \
    X(qint64, sortOrder, "sort_order", defaulted, .defaultSql = "0")

// Categories point at no other table; recurrences, transactions and budgets refer to them through
// category_id. The name may have 40 characters here, against 60 for accounts and goals, so a text
// that fits one table need not fit the other.
#define VORLEK_CATEGORY_COLUMNS(X)                                       \
    VORLEK_SYNC_COLUMNS(X)                                               \
    X(QString, name, "name", required, .minLength = 1, .maxLength = 40)  \
    X(CategoryKind, kind, "kind", required)                              \
    X(QString, icon, "icon", required)                                   \
    X(quint32, color, "color", required)                                 \
    VORLEK_ARCHIVED_COLUMN(X)                                            \
    X(qint64, sortOrder, "sort_order", defaulted, .defaultSql = "0")

// Closing and due day run from 1 to 31 whatever the month, so code that makes a date of them has
// to cope with shorter months. A limit of 0 is allowed, unlike the amount of a transaction. The
// last four digits are text of exactly 4 characters or null, since a number would turn "0042" into
// 42. The paying account is optional, and a reader has to handle a card without one.
#define VORLEK_CREDIT_CARD_COLUMNS(X)                                                                        \
    VORLEK_SYNC_COLUMNS(X)                                                                                   \
    X(QString, name, "name", required, .minLength = 1, .maxLength = 40)                                      \
    X(CardBrand, brand, "brand", required)                                                                   \
    X(quint32, color, "color", required)                                                                     \
    X(qint64, limitCents, "limit_cents", required, .check = "\"limit_cents\" >= 0")                          \
    X(qint64, closingDay, "closing_day", required, .check = "\"closing_day\" BETWEEN 1 AND 31")              \
    X(qint64, dueDay, "due_day", required, .check = "\"due_day\" BETWEEN 1 AND 31")                          \
    X(std::optional<QString>, paymentAccountId, "payment_account_id", defaulted,                             \
        .constraint = "REFERENCES accounts (id)")                                                            \
    X(std::optional<QString>, last4, "last4", defaulted, .minLength = 4, .maxLength = 4)                     \
    VORLEK_ARCHIVED_COLUMN(X)                                                                                \
    X(qint64, sortOrder, "sort_order", defaulted, .defaultSql = "0")

// The rule from which the dates of a series are computed. An account is required here, although it
// is optional on a transaction. The start date is held to 10 characters, the length of
// "yyyy-MM-dd"; this checks the length, not that the text is a real day. An interval of 0 would
// repeat the same day for ever, hence the check for at least 1. An empty end date means that the
// series itself sets no end.
#define VORLEK_RECURRENCE_COLUMNS(X)                                                                         \
    VORLEK_SYNC_COLUMNS(X)                                                                                   \
    X(TransactionType, type, "type", required)                                                               \
    X(qint64, amountCents, "amount_cents", required, .check = "\"amount_cents\" > 0")                        \
    X(QString, description, "description", defaulted, .defaultSql = "''")                                   \
    X(std::optional<QString>, categoryId, "category_id", defaulted, .constraint = "REFERENCES categories (id)") \
    X(QString, accountId, "account_id", required, .constraint = "REFERENCES accounts (id)")                 \
    X(std::optional<QString>, toAccountId, "to_account_id", defaulted, .constraint = "REFERENCES accounts (id)") \
    X(QString, notes, "notes", defaulted, .defaultSql = "''")                                                \
    X(RecurrenceFrequency, frequency, "frequency", required)                                                 \
    X(qint64, interval, "interval", defaulted, .defaultSql = "1", .check = "\"interval\" >= 1")              \
    X(QString, startDate, "start_date", required, .minLength = 10, .maxLength = 10)                          \
    X(std::optional<QString>, endDate, "end_date", defaulted)

// One table holds income, expenses, transfers and card payments, so which optional columns carry a
// value depends on the row: a transfer uses both accounts, a card purchase names a card. The
// amount is above 0 whatever the type, and the direction comes from the type alone; the sums in
// report_figures.cpp negate expenses on that ground, and a negative amount would count the wrong
// way round. Dates are text, whose order is the order of the days only in the "yyyy-MM-dd" form.
#define VORLEK_TRANSACTION_COLUMNS(X)                                                                           \
    VORLEK_SYNC_COLUMNS(X)                                                                                      \
    X(TransactionType, type, "type", required)                                                                  \
    X(qint64, amountCents, "amount_cents", required, .check = "\"amount_cents\" > 0")                           \
    X(QString, date, "date", required, .minLength = 10, .maxLength = 10)                                        \
    X(QString, description, "description", defaulted, .defaultSql = "''")                                      \
    X(std::optional<QString>, categoryId, "category_id", defaulted, .constraint = "REFERENCES categories (id)")  \
    X(std::optional<QString>, accountId, "account_id", defaulted, .constraint = "REFERENCES accounts (id)")     \
    X(std::optional<QString>, toAccountId, "to_account_id", defaulted, .constraint = "REFERENCES accounts (id)") \
    X(QString, notes, "notes", defaulted, .defaultSql = "''")                                                   \
    X(TransactionStatus, status, "status", required)                                                            \
    X(std::optional<QString>, dueDate, "due_date", defaulted)                                                   \
    X(std::optional<QString>, recurrenceId, "recurrence_id", defaulted,                                         \
        .constraint = "REFERENCES recurrences (id)")                                                            \
    X(std::optional<QString>, recurrenceDate, "recurrence_date", defaulted)                                     \
    X(std::optional<QString>, cardId, "card_id", defaulted, .constraint = "REFERENCES cards (id)")              \
    X(std::optional<QString>, invoiceMonth, "invoice_month", defaulted)                                         \
    X(std::optional<QString>, installmentGroupId, "installment_group_id", defaulted)                            \
    X(std::optional<qint64>, installmentNumber, "installment_number", defaulted)                                \
    X(std::optional<qint64>, installmentCount, "installment_count", defaulted)                                  \
    X(std::optional<PaymentMethod>, paymentMethod, "payment_method", defaulted)

// There is no month or start column, so the amount of a budget is not tied to a period.
#define VORLEK_BUDGET_COLUMNS(X)                                                                   \
    VORLEK_SYNC_COLUMNS(X)                                                                         \
    X(QString, categoryId, "category_id", required, .constraint = "REFERENCES categories (id)")    \
    X(qint64, amountCents, "amount_cents", required, .check = "\"amount_cents\" > 0")

// The target is required and above 0, which also lets it serve as a divisor. What has been saved
// is not a column here: the movements are rows of the next list that point back through goal_id.
// Deadline and account are optional.
#define VORLEK_GOAL_COLUMNS(X)                                                                       \
    VORLEK_SYNC_COLUMNS(X)                                                                           \
    X(QString, name, "name", required, .minLength = 1, .maxLength = 60)                              \
    X(qint64, targetCents, "target_cents", required, .check = "\"target_cents\" > 0")                \
    X(std::optional<QString>, deadline, "deadline", defaulted)                                       \
    X(quint32, color, "color", required)                                                             \
    X(QString, icon, "icon", required)                                                               \
    X(std::optional<QString>, accountId, "account_id", defaulted, .constraint = "REFERENCES accounts (id)") \
    VORLEK_ARCHIVED_COLUMN(X)                                                                        \
    X(qint64, sortOrder, "sort_order", defaulted, .defaultSql = "0")

// Unlike the other amount_cents columns, this one may be negative: the check rules out 0 alone, so
// -500 is a valid entry that takes money back out of a goal.
#define VORLEK_GOAL_ENTRY_COLUMNS(X)                                                                \
    VORLEK_SYNC_COLUMNS(X)                                                                          \
    X(QString, goalId, "goal_id", required, .constraint = "REFERENCES goals (id)")                  \
    X(qint64, amountCents, "amount_cents", required, .check = "NOT (\"amount_cents\" = 0)")         \
    X(QString, date, "date", required, .minLength = 10, .maxLength = 10)                            \
    X(QString, note, "note", defaulted, .defaultSql = "''")

// This list leaves out the shared columns. A setting has no id, no creation time and no deletedAt,
// so code written for the rows of all tables cannot rely on those fields.
#define VORLEK_APP_SETTING_COLUMNS(X)     \
    X(QString, key, "key", required)      \
    X(QString, value, "value", required)  \
    X(DateTime, updatedAt, "updated_at", required)

// The arguments after the first: turns a list expanded as ", a, b" into "a, b".
#define VORLEK_DROP_FIRST(...) VORLEK_DROP_FIRST_(__VA_ARGS__)
// The second macro is needed because arguments are expanded only on the way into it. Called
// directly with a list macro, it would take the whole unexpanded list as `first`. For ", a, b" the
// argument `first` is empty, and "a, b" remains.
#define VORLEK_DROP_FIRST_(first, ...) __VA_ARGS__

// The records: one field per column, in column order. Records compare equal when every field is
// equal; their SQL, JSON and text forms and hash are written once in data/database/record_codec.h.
#define VORLEK_RECORD_FIELD(type, field, ...) type field{};
// COLUMNS is the bare name of a list macro, which is expanded only here. The empty braces of each
// field give a fresh record zeros, false, empty texts and empty optionals instead of indeterminate
// values. For example, X(qint64, sortOrder, "sort_order", defaulted, .defaultSql = "0") becomes
// "qint64 sortOrder{};", with the rest swallowed by the variadic parameter.
#define VORLEK_RECORD(Name, COLUMNS)                                \
    struct Name {                                                   \
        COLUMNS(VORLEK_RECORD_FIELD)                                \
        friend bool operator==(const Name &, const Name &) = default; \
    };

// These structs are aggregates, so moving a column within its list also shifts the meaning of
// positional initializers. The macro supplies the closing semicolon itself, which is why none
// follows here.
VORLEK_RECORD(Account, VORLEK_ACCOUNT_COLUMNS)
VORLEK_RECORD(Category, VORLEK_CATEGORY_COLUMNS)
VORLEK_RECORD(CreditCard, VORLEK_CREDIT_CARD_COLUMNS)
VORLEK_RECORD(Recurrence, VORLEK_RECURRENCE_COLUMNS)
VORLEK_RECORD(TransactionRecord, VORLEK_TRANSACTION_COLUMNS)
VORLEK_RECORD(Budget, VORLEK_BUDGET_COLUMNS)
VORLEK_RECORD(Goal, VORLEK_GOAL_COLUMNS)
VORLEK_RECORD(GoalEntry, VORLEK_GOAL_ENTRY_COLUMNS)
VORLEK_RECORD(AppSetting, VORLEK_APP_SETTING_COLUMNS)

#undef VORLEK_RECORD
#undef VORLEK_RECORD_FIELD

}  // namespace vorlek

// Records hold only Qt strings, optionals of them and plain values: a list may move them in
// memory as bytes (QList then shifts rows on an insert with one memmove, and a sort's reorder
// need not run each member's move).
Q_DECLARE_TYPEINFO(vorlek::Account, Q_RELOCATABLE_TYPE);
// Each record needs its own line, outside the namespace, because the macro specializes a template
// of Qt's global namespace. The promise holds only while no field points into its own object; a
// column type that does so would be left with a dangling pointer after a move by bytes.
Q_DECLARE_TYPEINFO(vorlek::Category, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::CreditCard, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::Recurrence, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::TransactionRecord, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::Budget, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::Goal, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::GoalEntry, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(vorlek::AppSetting, Q_RELOCATABLE_TYPE);
