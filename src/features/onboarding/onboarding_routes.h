#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

inline constexpr app::RouteId welcomeRoute{"welcome"};

// The welcome wizard, where the session sends the window while a profile has to be set up.
std::vector<app::RouteDef> onboardingRoutes();

}  // namespace vorlek::features
