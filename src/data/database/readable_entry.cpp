/*
 * Decides whether a stored entry row has the types and texts that reading it needs. One template,
 * readable(), holds the rules and runs over two sources: the arguments of an SQL function, and a
 * row already being read. SQL text gets the check through readableEntryCondition(), once
 * registerReadableEntryFunction() has run on that connection; C++ readers map the columns once
 * with readableEntryColumnsIn() and then call isReadableEntryRow() per row. Both routes therefore
 * give the same verdict.
 */
#include "data/database/readable_entry.h"

#include "data/database/sql_session.h"
#include "data/database/table_descriptor.h"
#include "data/database/sqlite_exception.h"
#include "data/database/stamp_order.h"
#include "domain/enums.h"

#include <sqlite3.h>

#include <array>
#include <string_view>

namespace vorlek {

namespace {

constexpr const char *functionName = "entry_readable";

// The columns entry_readable takes, in its arguments' order.
enum Argument {
    // The enumerators index the column names, the SQL arguments and the mapped columns alike, so a
    // change of order here must be made in the name list too.
    id,
    createdAt,
    updatedAt,
    type,
    amountCents,
    date,
    description,
    notes,
    status,
    installmentNumber,
    installmentCount,
    paymentMethod,
    // Texts that may be null, from here to the end.
    categoryId,
    accountId,
    toAccountId,
    dueDate,
    recurrenceId,
    recurrenceDate,
    cardId,
    invoiceMonth,
    installmentGroupId,
    argumentCount,
};

// In the order of Argument. A name left out would still compile and leave a null pointer at the
// end.
constexpr std::array<const char *, argumentCount> columns{"id", "created_at", "updated_at", "type", "amount_cents", "date",
    "description", "notes", "status", "installment_number", "installment_count", "payment_method", "category_id",
    "account_id", "to_account_id", "due_date", "recurrence_id", "recurrence_date", "card_id", "invoice_month",
    "installment_group_id"};

// The arguments of the SQL function.
struct FunctionValues {
    sqlite3_value **values;
    int type(int argument) const { return sqlite3_value_type(values[argument]); }
    // Call only after type() said SQLITE_TEXT: a NULL has no text to point to, and a number would
    // be converted. The view borrows SQLite's buffer, so it must not outlive the function call.
    std::string_view text(int argument) const
    {
        // Braces evaluate left to right, so the text is fetched before its byte count, which then
        // belongs to the UTF-8 form.
        return {reinterpret_cast<const char *>(sqlite3_value_text(values[argument])),
                static_cast<std::size_t>(sqlite3_value_bytes(values[argument]))};
    }
};

// The same columns in a row being read.
struct RowValues {
    // Both are references, so this adapter is only for use within one call.
    const RowReader &row;
    const ReadableEntryColumns &columns;
    int type(int argument) const
    {
        // Translates to SQLite's type codes, so that readable() compares the same constants for
        // both sources.
        switch (row.type(columns[static_cast<std::size_t>(argument)])) {
        case RowReader::Type::null:
            return SQLITE_NULL;
        case RowReader::Type::integer:
            return SQLITE_INTEGER;
        case RowReader::Type::real:
            return SQLITE_FLOAT;
        case RowReader::Type::text:
            return SQLITE_TEXT;
        case RowReader::Type::blob:
            return SQLITE_BLOB;
        }
        return SQLITE_NULL;
    }
    std::string_view text(int argument) const { return row.utf8(columns[static_cast<std::size_t>(argument)]); }
};

// Whether the value is text equal to one of E's stored names: what "column IN ('a', 'b')" finds
// over a text column without a collation of its own.
template<StoredEnum E, typename Values>
bool isStoredName(const Values &values, int argument)
{
    if (values.type(argument) != SQLITE_TEXT) {
        return false;
    }
    // Compared byte for byte, so a different case or a trailing space is no match.
    const std::string_view text = values.text(argument);
    for (const auto &entry : EnumInfo<E>::entries) {
        if (text == entry.name) {
            return true;
        }
    }
    return false;
}

// SQLite's length() of a text: its characters up to the first NUL, a lead byte of 0xC0 or more
// taking the continuation bytes after it.
int sqlLength(std::string_view text)
{
    // Example: "ação" is six bytes, but each of its two 0xC3 lead bytes takes one continuation
    // byte along, so the result is 4. A continuation byte without a lead counts as one character.
    int length = 0;
    for (std::size_t at = 0; at < text.size() && text[at] != '\0'; ++length) {
        const auto lead = static_cast<unsigned char>(text[at++]);
        if (lead >= 0xc0) {
            while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80) {
                ++at;
            }
        }
    }
    return length;
}

template<typename Values>
bool isStamp(const Values &values, int argument)
{
    return values.type(argument) == SQLITE_TEXT && storedStampMicros(values.text(argument)).has_value();
}

template<typename Values>
bool readable(const Values &values)
{
    // The cheap type checks come first, so that a row of the wrong shape is turned down before any
    // text is scanned.
    const auto typeOf = [&values](Argument argument) { return values.type(argument); };
    const auto integerOrNull = [&](Argument argument) { return typeOf(argument) == SQLITE_INTEGER || typeOf(argument) == SQLITE_NULL; };
    if (typeOf(id) != SQLITE_TEXT || typeOf(amountCents) != SQLITE_INTEGER || typeOf(description) != SQLITE_TEXT
        || typeOf(notes) != SQLITE_TEXT || !integerOrNull(installmentNumber) || !integerOrNull(installmentCount)) {
        return false;
    }
    // The type is tested before the length, as text() requires. Only the ten characters are
    // checked here, as in "2024-01-31", not whether they form a date.
    if (typeOf(date) != SQLITE_TEXT || sqlLength(values.text(date)) != 10) {
        return false;
    }
    // The payment method may be NULL, but type and status may not.
    if (!isStoredName<TransactionType>(values, type) || !isStoredName<TransactionStatus>(values, status)
        || (typeOf(paymentMethod) != SQLITE_NULL && !isStoredName<PaymentMethod>(values, paymentMethod))) {
        return false;
    }
    // Walks the enum from categoryId to its end, so a column placed in that range is accepted as
    // text or NULL without further code.
    for (int nullable = categoryId; nullable < argumentCount; ++nullable) {
        const int kind = values.type(nullable);
        if (kind != SQLITE_TEXT && kind != SQLITE_NULL) {
            return false;
        }
    }
    // Last: the stamps are the dearest to check.
    return isStamp(values, createdAt) && isStamp(values, updatedAt);
}

// Registered with exactly argumentCount arguments, so SQLite calls it with no other count.
void entryReadable(sqlite3_context *context, int, sqlite3_value **values)
{
    // Gives 1 or 0 and never NULL, so the call can stand directly as a condition.
    sqlite3_result_int(context, readable(FunctionValues{values}) ? 1 : 0);
}

}  // namespace

// Yields "entry_readable(id, created_at, ...)". The names carry no table prefix, so in a join that
// has another column of the same name they would be ambiguous.
QString readableEntryCondition()
{
    QString call = QLatin1String(functionName) + QLatin1Char('(');
    for (std::size_t i = 0; i < columns.size(); ++i) {
        call += QLatin1String(i == 0 ? "" : ", ") + QLatin1String(columns[i]);
    }
    return call + QLatin1Char(')');
}

// `first` is where the table's columns begin in the result row: with first = 3, a column at table
// index 5 is read at 8.
std::optional<ReadableEntryColumns> readableEntryColumnsIn(const TableDescriptor &table, int first)
{
    static_assert(std::tuple_size_v<ReadableEntryColumns> == argumentCount);
    ReadableEntryColumns found{};
    for (std::size_t argument = 0; argument < columns.size(); ++argument) {
        const int at = table.columnIndex(columns[argument]);
        // One missing column is enough to give up, as the check needs them all.
        if (at < 0) {
            return std::nullopt;
        }
        found[argument] = first + at;
    }
    return found;
}

bool isReadableEntryRow(const RowReader &row, const ReadableEntryColumns &columnsAt)
{
    return readable(RowValues{row, columnsAt});
}

void registerReadableEntryFunction(sqlite3 *handle)
{
    // Functions belong to a connection, so each one that uses the condition must register it.
    // Deterministic holds because the result depends on the arguments alone.
    const int rc = sqlite3_create_function_v2(handle, functionName, argumentCount,
        SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, entryReadable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        throw SqliteException(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    }
}

}  // namespace vorlek
