#pragma once

#include "features/feature.h"

namespace vorlek::features {

inline constexpr app::RouteId billsRoute{"bills"};
inline constexpr app::RouteId recurrencesRoute{"bills.recurrences"};

// The bills to pay and, pushed above them, the recurring series.
Feature billsFeature();

// The location of the recurring series page.
QString billRecurrences();

}  // namespace vorlek::features
