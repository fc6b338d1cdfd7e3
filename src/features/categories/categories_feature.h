#pragma once

#include "features/feature.h"

namespace vorlek::features {

inline constexpr app::RouteId categoriesRoute{"categories"};

// The categories page.
Feature categoriesFeature();

}  // namespace vorlek::features
