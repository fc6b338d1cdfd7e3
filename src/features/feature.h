#pragma once

#include "app/router/navigation_entry.h"
#include "app/router/route_table.h"
#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// What one feature declares in its folder (<group>_feature.cpp): its pages, the ways into them
// from the shell and the more menu, and the states the screenshot command shoots of them.
struct Feature {
    std::vector<app::RouteDef> routes;
    std::vector<app::NavigationEntry> navigation;
    std::vector<ScreenshotState> screenshots;
};

}  // namespace vorlek::features
