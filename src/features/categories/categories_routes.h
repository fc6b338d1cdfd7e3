#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

// The categories page.
std::vector<app::RouteDef> categoriesRoutes();

}  // namespace vorlek::features
