#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

inline constexpr app::RouteId syncRoute{"sync"};

// The cloud sync page (reached from the settings and the "more" menu, not from the rail).
std::vector<app::RouteDef> syncRoutes();

}  // namespace vorlek::features
