#pragma once

#include "features/feature.h"

namespace vorlek::features {

inline constexpr app::RouteId lockRoute{"lock"};

// The lock screen, where the session sends the window while no profile is open.
Feature lockFeature();

}  // namespace vorlek::features
