#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

// The reports page.
std::vector<app::RouteDef> reportsRoutes();

}  // namespace vorlek::features
