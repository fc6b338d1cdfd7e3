#pragma once

#include "features/feature.h"

namespace vorlek::features {

inline constexpr app::RouteId cardsRoute{"cards"};
inline constexpr app::RouteId cardDetailRoute{"cards.detail"};

// The card list and, pushed above it, one card's detail with its invoices.
Feature cardsFeature();

// The location of a card's detail page; any id comes back to the page unchanged.
QString cardDetail(const QString &cardId);

}  // namespace vorlek::features
