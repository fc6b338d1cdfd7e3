#pragma once

#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

inline constexpr app::RouteId cardDetailRoute{"cards.detail"};

// The card list and, pushed above it, one card's detail with its invoices.
std::vector<app::RouteDef> cardsRoutes();

// The location of a card's detail page; any id comes back to the page unchanged.
QString cardDetail(const QString &cardId);

}  // namespace vorlek::features
