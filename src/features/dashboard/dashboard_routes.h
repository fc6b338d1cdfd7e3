#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

// The home page.
std::vector<app::RouteDef> dashboardRoutes();

}  // namespace vorlek::features
