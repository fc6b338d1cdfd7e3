#include "data/database/readable_entry.h"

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

constexpr std::array<const char *, argumentCount> columns{"id", "created_at", "updated_at", "type", "amount_cents", "date",
    "description", "notes", "status", "installment_number", "installment_count", "payment_method", "category_id",
    "account_id", "to_account_id", "due_date", "recurrence_id", "recurrence_date", "card_id", "invoice_month",
    "installment_group_id"};

std::string_view textOf(sqlite3_value *value)
{
    return {reinterpret_cast<const char *>(sqlite3_value_text(value)), static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

// Whether the value is text equal to one of E's stored names: what "column IN ('a', 'b')" finds
// over a text column without a collation of its own.
template<StoredEnum E>
bool isStoredName(sqlite3_value *value)
{
    if (sqlite3_value_type(value) != SQLITE_TEXT) {
        return false;
    }
    const std::string_view text = textOf(value);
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

bool isStamp(sqlite3_value *value)
{
    return sqlite3_value_type(value) == SQLITE_TEXT && storedStampMicros(textOf(value)).has_value();
}

bool readable(sqlite3_value **values)
{
    const auto typeOf = [values](Argument argument) { return sqlite3_value_type(values[argument]); };
    const auto integerOrNull = [&](Argument argument) { return typeOf(argument) == SQLITE_INTEGER || typeOf(argument) == SQLITE_NULL; };
    if (typeOf(id) != SQLITE_TEXT || typeOf(amountCents) != SQLITE_INTEGER || typeOf(description) != SQLITE_TEXT
        || typeOf(notes) != SQLITE_TEXT || !integerOrNull(installmentNumber) || !integerOrNull(installmentCount)) {
        return false;
    }
    if (typeOf(date) != SQLITE_TEXT || sqlLength(textOf(values[date])) != 10) {
        return false;
    }
    if (!isStoredName<TransactionType>(values[type]) || !isStoredName<TransactionStatus>(values[status])
        || (typeOf(paymentMethod) != SQLITE_NULL && !isStoredName<PaymentMethod>(values[paymentMethod]))) {
        return false;
    }
    for (int nullable = categoryId; nullable < argumentCount; ++nullable) {
        const int kind = sqlite3_value_type(values[nullable]);
        if (kind != SQLITE_TEXT && kind != SQLITE_NULL) {
            return false;
        }
    }
    // Last: the stamps are the dearest to check.
    return isStamp(values[createdAt]) && isStamp(values[updatedAt]);
}

// Registered with exactly argumentCount arguments, so SQLite calls it with no other count.
void entryReadable(sqlite3_context *context, int, sqlite3_value **values)
{
    sqlite3_result_int(context, readable(values) ? 1 : 0);
}

}  // namespace

QString readableEntryCondition()
{
    QString call = QLatin1String(functionName) + QLatin1Char('(');
    for (std::size_t i = 0; i < columns.size(); ++i) {
        call += QLatin1String(i == 0 ? "" : ", ") + QLatin1String(columns[i]);
    }
    return call + QLatin1Char(')');
}

void registerReadableEntryFunction(sqlite3 *handle)
{
    const int rc = sqlite3_create_function_v2(handle, functionName, argumentCount,
        SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, entryReadable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        throw SqliteException(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    }
}

}  // namespace vorlek
