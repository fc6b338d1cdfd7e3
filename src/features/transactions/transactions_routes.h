#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

// The transaction list.
std::vector<app::RouteDef> transactionsRoutes();

}  // namespace vorlek::features
