#pragma once

#include "features/feature.h"

namespace vorlek::features {

inline constexpr app::RouteId welcomeRoute{"welcome"};

// The welcome wizard, where the session sends the window while a profile has to be set up.
Feature onboardingFeature();

}  // namespace vorlek::features
