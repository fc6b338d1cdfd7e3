#pragma once

#include "app/router/navigation_entry.h"
#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

// What one feature declares in its folder (<group>_feature.cpp): its pages and the ways into them
// from the shell and the more menu. The states the screenshot command shoots of them are declared
// beside it, in <group>_screenshots.cpp, which the shipped library leaves out.
struct Feature {
    std::vector<app::RouteDef> routes;
    std::vector<app::NavigationEntry> navigation;
};

}  // namespace vorlek::features
