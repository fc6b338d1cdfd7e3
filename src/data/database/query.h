#pragma once

#include "data/database/sql_value.h"

#include <QString>

#include <optional>
#include <vector>

namespace vorlek {

// The filter and ordering of a typed select, update, delete or count. `where` is a boolean SQL
// expression over the table's columns with "?" for each value, which is always bound:
//   Query{.where = QStringLiteral("deleted_at IS NULL AND account_id = ?"), .args = {accountId},
//         .orderBy = QStringLiteral("date DESC")}
// The texts are the caller's fixed code, never user input.
struct Query {
    QString where{};
    std::vector<SqlValue> args{};
    QString orderBy{};
    std::optional<qint64> limit{};
};

}  // namespace vorlek
