#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

// The settings page.
std::vector<app::RouteDef> settingsRoutes();

}  // namespace vorlek::features
