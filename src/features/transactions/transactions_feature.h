#pragma once

#include "features/feature.h"

namespace vorlek::features {

inline constexpr app::RouteId transactionsRoute{"transactions"};

// The transaction list, and the bar's "Novo" button that opens the entry form.
Feature transactionsFeature();

}  // namespace vorlek::features
