#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

inline constexpr app::RouteId accountDetailRoute{"accounts.detail"};

// The account list and, pushed above it, one account's detail.
std::vector<app::RouteDef> accountsRoutes();

// The location of an account's detail page; any id comes back to the page unchanged.
QString accountDetail(const QString &accountId);

}  // namespace vorlek::features
