#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::app {

// The pages of the frame itself: the progress page of "/loading".
std::vector<RouteDef> frameRoutes();

}  // namespace vorlek::app
