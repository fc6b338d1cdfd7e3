#pragma once

#include "features/feature.h"

namespace vorlek::features {

inline constexpr app::RouteId planningRoute{"planning"};

// Budgets and goals.
Feature planningFeature();

}  // namespace vorlek::features
