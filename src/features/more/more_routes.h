#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

// The "more" menu of the narrow layout.
std::vector<app::RouteDef> moreRoutes();

}  // namespace vorlek::features
