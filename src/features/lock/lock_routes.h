#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

inline constexpr app::RouteId lockRoute{"lock"};

// The lock screen, where the session sends the window while no profile is open.
std::vector<app::RouteDef> lockRoutes();

}  // namespace vorlek::features
