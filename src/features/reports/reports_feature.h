#pragma once

#include "features/feature.h"

namespace vorlek::features {

inline constexpr app::RouteId reportsRoute{"reports"};

// The reports page.
Feature reportsFeature();

}  // namespace vorlek::features
