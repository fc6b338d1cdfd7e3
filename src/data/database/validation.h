#pragma once

#include "data/database/invalid_row_exception.h"
#include "data/database/record_codec.h"

#include <optional>
#include <type_traits>
#include <vector>

namespace vorlek {

enum class WriteKind { insert, update };

// The checks made before a typed write: NOT NULL of present columns, the length checks in
// UTF-16 code units and, on an insert, the presence of every NOT NULL column without a default.
// Enumeration columns are never examined; the SQL checks are left to SQLite.
std::vector<InvalidRowException::Failure> validationFailures(
    const TableDescriptor &table, const std::vector<std::optional<SqlValue>> &values, WriteKind kind);

// Whether a text of this many UTF-16 code units keeps to the column's length check.
bool lengthFits(const ColumnDescriptor &column, qsizetype length);

// values are the written row's slots in column order (empty for an absent slot).
void validateRow(const TableDescriptor &table, const std::vector<std::optional<SqlValue>> &values, WriteKind kind,
    const QString &rowText);

// The row as the refusal's detail names it. A setting's value can be a secret (the cloud
// copy's refresh token), and the detail reaches the debug output, so a value shows as "…".
template<typename Row>
QString refusedRowText(Row row)
{
    if constexpr (std::is_same_v<Row, AppSetting>) {
        row.value = QStringLiteral("…");
    } else if constexpr (std::is_same_v<Row, AppSettingsCompanion>) {
        if (row.value.present()) {
            row.value = QStringLiteral("…");
        }
    }
    if constexpr (requires { row.toString(); }) {
        return row.toString();
    } else {
        return codec::recordText(row);
    }
}

template<TableCompanion C>
void validateRow(const C &row, WriteKind kind)
{
    const auto values = codec::companionValues(row);
    if (!validationFailures(CompanionTraits<C>::table, values, kind).empty()) {
        validateRow(CompanionTraits<C>::table, values, kind, refusedRowText(row));
    }
}

template<TableRecord R>
void validateRow(const R &record, WriteKind kind)
{
    std::vector<std::optional<SqlValue>> values;
    for (auto &column : codec::recordColumns(record)) {
        values.emplace_back(std::move(column.second));
    }
    if (!validationFailures(RecordTraits<R>::table, values, kind).empty()) {
        validateRow(RecordTraits<R>::table, values, kind, refusedRowText(record));
    }
}

}  // namespace vorlek
