#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

// Backup and restore.
std::vector<app::RouteDef> backupRoutes();

}  // namespace vorlek::features
