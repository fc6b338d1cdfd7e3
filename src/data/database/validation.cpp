/*
 * Checks the slots of a row against its table's column rules before a write, and gathers the
 * failures instead of stopping at the first. Absent, null and present values take separate paths,
 * and a column yields at most one failure. `validateRow` turns a non-empty list into one
 * exception.
 */
#include "data/database/validation.h"

namespace vorlek {

namespace {

// Values that are not text have no length and pass.
std::optional<QString> lengthFailure(const ColumnDescriptor &column, const SqlValue &value)
{
    const auto *text = std::get_if<QString>(&value);
    if (text == nullptr || lengthFits(column, text->size())) {
        return std::nullopt;
    }
    const qsizetype length = text->size();
    if (column.minLength >= 0 && length < column.minLength) {
        return QStringLiteral("Must at least be %1 characters long.").arg(column.minLength);
    }
    if (column.maxLength >= 0 && length > column.maxLength) {
        return QStringLiteral("Must at most be %1 characters long.").arg(column.maxLength);
    }
    return std::nullopt;
}

}  // namespace

// A negative bound means no limit on that side: with a minimum of 1 and a maximum of -1, length 0
// fails while 1 and 5000 fit.
bool lengthFits(const ColumnDescriptor &column, qsizetype length)
{
    return (column.minLength < 0 || length >= column.minLength) && (column.maxLength < 0 || length <= column.maxLength);
}

std::vector<InvalidRowException::Failure> validationFailures(
    const TableDescriptor &table, const std::vector<std::optional<SqlValue>> &values, WriteKind kind)
{
    std::vector<InvalidRowException::Failure> failures;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnDescriptor &column = table.columns[i];
        if (!column.examined()) {
            continue;
        }
        const QString field = QLatin1String(column.fieldName);
        // A list shorter than the table counts as absent slots at its end.
        const SqlValue *value = i < values.size() && values[i] ? &*values[i] : nullptr;
        if (value == nullptr) {
            // On an update an absent slot leaves the stored value alone, so it is a failure on
            // inserts alone.
            if (kind == WriteKind::insert && column.requiredOnInsert()) {
                failures.push_back({field, QStringLiteral("This value was required, but isn't present")});
            }
            continue;
        }
        // Null is settled before the length check; a nullable column accepts it whatever its
        // minimum length.
        if (isNull(*value)) {
            if (!column.nullable) {
                failures.push_back({field,
                    QStringLiteral("This column is not nullable and doesn't have a default value. "
                                   "Null fields thus can't be inserted.")});
            }
            continue;
        }
        if (auto failure = lengthFailure(column, *value)) {
            failures.push_back({field, *failure});
        }
    }
    return failures;
}

// The typed overloads call this after finding a failure themselves, so `rowText` is built for
// refused rows only and the checks run a second time for those.
void validateRow(const TableDescriptor &table, const std::vector<std::optional<SqlValue>> &values, WriteKind kind,
    const QString &rowText)
{
    auto failures = validationFailures(table, values, kind);
    if (!failures.empty()) {
        throw InvalidRowException(rowText, std::move(failures));
    }
}

}  // namespace vorlek
