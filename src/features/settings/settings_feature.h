#pragma once

#include "features/feature.h"

namespace vorlek::features {

inline constexpr app::RouteId settingsRoute{"settings"};

// The settings page.
Feature settingsFeature();

}  // namespace vorlek::features
