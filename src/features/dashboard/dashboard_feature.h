#pragma once

#include "features/feature.h"

namespace vorlek::features {

inline constexpr app::RouteId homeRoute{"home"};

// The home page.
Feature dashboardFeature();

}  // namespace vorlek::features
