#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

// The pages of every feature, as each feature registers them; the root adds the frame's own.
std::vector<app::RouteDef> featureRoutes();

}  // namespace vorlek::features
