#pragma once

#include "data/database/query.h"

#include <QString>

#include <utility>
#include <vector>

namespace vorlek::queries {

// The filters the repositories build; the condition texts are fixed code and every value is
// bound.

inline Query where(QString condition, std::vector<SqlValue> args = {}, QString orderBy = {})
{
    Query query;
    query.where = std::move(condition);
    query.args = std::move(args);
    query.orderBy = std::move(orderBy);
    return query;
}

inline Query byId(const QString &id)
{
    return where(QStringLiteral("id = ?"), {id});
}

inline Query live(QString orderBy = {})
{
    return where(QStringLiteral("deleted_at IS NULL"), {}, std::move(orderBy));
}

// Live rows in their list order: sort order, then name in SQLite's byte order.
inline Query liveBySortOrder()
{
    return live(QStringLiteral("sort_order ASC, name ASC"));
}

}  // namespace vorlek::queries
