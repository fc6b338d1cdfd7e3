#pragma once

#include <span>
#include <string_view>

namespace vorlek {

// What a column holds in memory; decides its SQL type, its JSON type and whether the
// validation before a write looks at it (enumerations are never examined).
enum class ColumnKind { text, integer, boolean, dateTime, enumeration, colour };

struct ColumnDescriptor {
    const char *sqlName;
    const char *fieldName;  // the record's field and the JSON key
    ColumnKind kind;
    bool nullable = false;
    const char *defaultSql = nullptr;  // SQL literal of the column default
    const char *check = nullptr;       // CHECK expression over the quoted column name
    const char *constraint = nullptr;  // fixed trailing constraint text (archived check, references)
    int minLength = -1;                // length check in UTF-16 code units, made before writes
    int maxLength = -1;

    constexpr const char *sqlType() const
    {
        switch (kind) {
        case ColumnKind::integer:
        case ColumnKind::boolean:
        case ColumnKind::colour:
            return "INTEGER";
        default:
            return "TEXT";
        }
    }
    constexpr bool examined() const { return kind != ColumnKind::enumeration; }
    constexpr bool requiredOnInsert() const { return !nullable && defaultSql == nullptr && examined(); }
    constexpr bool hasLengthCheck() const { return minLength >= 0 || maxLength >= 0; }
};

// What a column's entry in its table's list (domain/records.h) says of its storage beyond its
// type: the designators after `required`/`defaulted`, as in {.defaultSql = "0"}.
struct ColumnStorage {
    const char *defaultSql = nullptr;
    const char *check = nullptr;
    const char *constraint = nullptr;
    int minLength = -1;
    int maxLength = -1;
};

struct TableDescriptor {
    const char *sqlName;
    const char *recordName;     // "Account"
    const char *companionName;  // "AccountsCompanion"
    std::span<const ColumnDescriptor> columns;
    const char *primaryKey;

    int columnIndex(std::string_view sqlColumn) const
    {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (sqlColumn == columns[i].sqlName) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

}  // namespace vorlek
