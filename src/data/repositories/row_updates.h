#pragma once

#include "data/database/app_database.h"
#include "data/repositories/repository_queries.h"

#include <QCoroTask>
#include <QString>

#include <utility>

namespace vorlek {

// Writes the columns set in `change` to the row `id`, stamped as updated now.
template<typename Companion>
QCoro::Task<void> updateById(AppDatabase &db, Companion change, QString id)
{
    change.updatedAt = db.clock().nowUtc();
    co_await db.update(change, queries::byId(id));
}

// Archives the row `id`, or brings it back; nothing else of it changes.
template<typename Companion>
QCoro::Task<void> setArchivedById(AppDatabase &db, QString id, bool archived)
{
    Companion change;
    change.archived = archived;
    co_await updateById(db, std::move(change), std::move(id));
}

}  // namespace vorlek
