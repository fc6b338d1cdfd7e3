#pragma once

#include "features/feature.h"

namespace vorlek::features {

inline constexpr app::RouteId moreRoute{"more"};

// The "more" menu of the narrow layout, which lists the entries the features declare for it.
Feature moreFeature();

}  // namespace vorlek::features
