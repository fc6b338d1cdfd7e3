#pragma once

#include "features/feature.h"

namespace vorlek::features {

inline constexpr app::RouteId backupRoute{"backup"};

// Backup and restore.
Feature backupFeature();

}  // namespace vorlek::features
