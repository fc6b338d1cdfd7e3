#pragma once

#include "features/feature.h"

namespace vorlek::features {

inline constexpr app::RouteId syncRoute{"sync"};

// The cloud sync page (reached from the settings and the "more" menu, not from the rail).
Feature syncFeature();

}  // namespace vorlek::features
