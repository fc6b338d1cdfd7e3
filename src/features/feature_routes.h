#pragma once

#include "app/app_root.h"
#include "app/router/route_table.h"
#include "features/feature.h"

#include <vector>

namespace vorlek::features {

// Every feature's declaration, one registration each, in the order their states are shot.
std::vector<Feature> allFeatures();

// The pages of every feature, as each feature registers them; the root adds the frame's own.
std::vector<app::RouteDef> featureRoutes();
// The navigation entries of every feature, which the shell and the more menu list.
std::vector<app::NavigationEntry> featureNavigation();

// What the shell's own buttons open.
app::ShellActions shellActions();

}  // namespace vorlek::features
