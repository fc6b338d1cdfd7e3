#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

// Budgets and goals.
std::vector<app::RouteDef> planningRoutes();

}  // namespace vorlek::features
