#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

inline constexpr app::RouteId recurrencesRoute{"bills.recurrences"};

// The bills to pay and, pushed above them, the recurring series.
std::vector<app::RouteDef> billsRoutes();

// The location of the recurring series page.
QString billRecurrences();

}  // namespace vorlek::features
