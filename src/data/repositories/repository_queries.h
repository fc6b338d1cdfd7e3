#pragma once

#include "data/database/query.h"

#include <QString>

#include <utility>
#include <vector>

namespace vorlek::queries {

// Repository coroutines bind every task to a name before they co_await it: GCC 12 destroys the
// temporaries of a co_await expression (arguments, lambdas) a second time after resuming.
//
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
