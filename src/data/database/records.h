/*
 * Holds a table row as a plain value, with functions that turn the whole row into column values,
 * JSON or text, and build it again from JSON. What a member becomes follows from its type, since
 * the codec picks the conversion by overload: an enum goes out as its name, a bool goes to SQL as
 * 0 or 1, an empty optional as null. Members meet their columns by position in the `RecordTraits`
 * field list, so that list, the table descriptor and the struct have to change together.
 */
#pragma once

#include "core/date_time.h"
#include "domain/enums.h"

#include <QHashFunctions>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

#include "data/database/sql_value.h"

namespace vorlek {

// How a record's JSON form writes its date-times: integer milliseconds since the epoch, or
// ISO-8601 text (UTC with "Z", local without a zone), which backups and the cloud copy use.
enum class JsonDateTimes { milliseconds, isoText };

// The row records of the nine tables: one field per column, in column order. Each record has
//   toColumns()   every column under its SQL name (what a whole-row write sends);
//   toJson(mode)  its JSON form, keys in field order, nulls written;
//   fromJson(j)   the record from a JSON object (throws FormatError or ArgumentError);
//   toString()    the text form of messages, as "Account(id: ..., createdAt: ..., ...)".
// Records compare equal when every field is equal; qHash agrees with equality.

struct Account {
    QString id{};
    DateTime createdAt{};
    DateTime updatedAt{};
    // Empty stands for SQL NULL in both directions. In JSON an empty one is written as null.
    std::optional<DateTime> deletedAt{};
    QString name{};
    // The JSON form finds the name by using the enumerator's number as an index into `EnumInfo`
    // entries, so enumerators must count from zero in the order of those entries.
    AccountType type{};
    // Widened to a signed 64-bit integer for SQL and JSON, so 0xFF000000 is written as 4278190080
    // and not as a negative number. Reading refuses anything below 0 or above 4294967295.
    quint32 color = 0;
    QString icon{};
    // JSON must hold a whole number that fits 64 signed bits: 12.5 is refused, and so is
    // 9223372036854775808, which would otherwise wrap to a negative amount.
    qint64 initialBalanceCents = 0;
    // Any non-zero integer in the row reads as true, while JSON accepts only true or false, not 1.
    bool archived = false;
    qint64 sortOrder = 0;

    ColumnMap toColumns() const;
    nlohmann::ordered_json toJson(JsonDateTimes dateTimes = JsonDateTimes::milliseconds) const;
    // Needs no mode: an integer date-time is read as milliseconds and a string as ISO text. Keys
    // that match no column are ignored.
    static Account fromJson(const nlohmann::ordered_json &json);
    QString toString() const;
    // A new member takes part in this comparison at once, but in SQL, JSON, text and hash only
    // after it joins the `RecordTraits` field list.
    friend bool operator==(const Account &, const Account &) = default;
};
// Fields are mixed in order, each step depending on the seed so far, so swapping the values of two
// fields normally changes the hash. An empty optional counts as 0 and a filled one as its hash
// plus 1.
size_t qHash(const Account &record, size_t seed = 0);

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

    ColumnMap toColumns() const;
    nlohmann::ordered_json toJson(JsonDateTimes dateTimes = JsonDateTimes::milliseconds) const;
    static Category fromJson(const nlohmann::ordered_json &json);
    QString toString() const;
    friend bool operator==(const Category &, const Category &) = default;
};
size_t qHash(const Category &record, size_t seed = 0);

struct CreditCard {
    QString id{};
    DateTime createdAt{};
    DateTime updatedAt{};
    std::optional<DateTime> deletedAt{};
    QString name{};
    CardBrand brand{};
    quint32 color = 0;
    qint64 limitCents = 0;
    // Plain integers to the codec, which applies no calendar range to either day.
    qint64 closingDay = 0;
    qint64 dueDay = 0;
    std::optional<QString> paymentAccountId{};
    // Text, so "0042" keeps its zeros. A cell that SQLite holds as an integer is still accepted
    // and becomes its decimal digits, 42 giving "42".
    std::optional<QString> last4{};
    bool archived = false;
    qint64 sortOrder = 0;

    ColumnMap toColumns() const;
    nlohmann::ordered_json toJson(JsonDateTimes dateTimes = JsonDateTimes::milliseconds) const;
    static CreditCard fromJson(const nlohmann::ordered_json &json);
    QString toString() const;
    friend bool operator==(const CreditCard &, const CreditCard &) = default;
};
size_t qHash(const CreditCard &record, size_t seed = 0);

struct Recurrence {
    QString id{};
    DateTime createdAt{};
    DateTime updatedAt{};
    std::optional<DateTime> deletedAt{};
    TransactionType type{};
    qint64 amountCents = 0;
    QString description{};
    std::optional<QString> categoryId{};
    // Required here but optional in `TransactionRecord`, so code that copies from a transaction
    // has to deal with the empty case.
    QString accountId{};
    std::optional<QString> toAccountId{};
    QString notes{};
    RecurrenceFrequency frequency{};
    qint64 interval = 0;
    // Kept as text and never parsed by the codec, unlike the `DateTime` members: a malformed day
    // passes through reading unchanged.
    QString startDate{};
    std::optional<QString> endDate{};

    ColumnMap toColumns() const;
    nlohmann::ordered_json toJson(JsonDateTimes dateTimes = JsonDateTimes::milliseconds) const;
    static Recurrence fromJson(const nlohmann::ordered_json &json);
    QString toString() const;
    friend bool operator==(const Recurrence &, const Recurrence &) = default;
};
size_t qHash(const Recurrence &record, size_t seed = 0);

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
    // Without braces these two still start empty, as a default-constructed optional holds no
    // value.
    std::optional<qint64> installmentNumber;
    std::optional<qint64> installmentCount;
    // A null is settled before any name lookup, so only a value that is present has to match an
    // enum name.
    std::optional<PaymentMethod> paymentMethod{};

    ColumnMap toColumns() const;
    nlohmann::ordered_json toJson(JsonDateTimes dateTimes = JsonDateTimes::milliseconds) const;
    static TransactionRecord fromJson(const nlohmann::ordered_json &json);
    QString toString() const;
    friend bool operator==(const TransactionRecord &, const TransactionRecord &) = default;
};
size_t qHash(const TransactionRecord &record, size_t seed = 0);

struct Budget {
    QString id{};
    DateTime createdAt{};
    DateTime updatedAt{};
    std::optional<DateTime> deletedAt{};
    QString categoryId{};
    qint64 amountCents = 0;

    ColumnMap toColumns() const;
    nlohmann::ordered_json toJson(JsonDateTimes dateTimes = JsonDateTimes::milliseconds) const;
    static Budget fromJson(const nlohmann::ordered_json &json);
    QString toString() const;
    friend bool operator==(const Budget &, const Budget &) = default;
};
size_t qHash(const Budget &record, size_t seed = 0);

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

    ColumnMap toColumns() const;
    nlohmann::ordered_json toJson(JsonDateTimes dateTimes = JsonDateTimes::milliseconds) const;
    static Goal fromJson(const nlohmann::ordered_json &json);
    QString toString() const;
    friend bool operator==(const Goal &, const Goal &) = default;
};
size_t qHash(const Goal &record, size_t seed = 0);

struct GoalEntry {
    QString id{};
    DateTime createdAt{};
    DateTime updatedAt{};
    std::optional<DateTime> deletedAt{};
    QString goalId{};
    qint64 amountCents = 0;
    QString date{};
    QString note{};

    ColumnMap toColumns() const;
    nlohmann::ordered_json toJson(JsonDateTimes dateTimes = JsonDateTimes::milliseconds) const;
    static GoalEntry fromJson(const nlohmann::ordered_json &json);
    QString toString() const;
    friend bool operator==(const GoalEntry &, const GoalEntry &) = default;
};
size_t qHash(const GoalEntry &record, size_t seed = 0);

// The one record without an `id`, `createdAt` or `deletedAt`, so generic code over records cannot
// count on those members.
struct AppSetting {
    QString key{};
    QString value{};
    DateTime updatedAt{};

    ColumnMap toColumns() const;
    nlohmann::ordered_json toJson(JsonDateTimes dateTimes = JsonDateTimes::milliseconds) const;
    static AppSetting fromJson(const nlohmann::ordered_json &json);
    QString toString() const;
    friend bool operator==(const AppSetting &, const AppSetting &) = default;
};
size_t qHash(const AppSetting &record, size_t seed = 0);

}  // namespace vorlek
