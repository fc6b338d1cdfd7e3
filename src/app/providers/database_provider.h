#pragma once

#include "app/providers/provider_container.h"
#include "data/database/app_database.h"

#include <memory>

namespace vorlek::app {

// The open profile's database, following the session's; while none is open it fails with
// "O banco está bloqueado.", and so does everything built over it.
extern const Provider<std::shared_ptr<AppDatabase>> databaseProvider;

}  // namespace vorlek::app
