#pragma once

#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// The page as it opens, then the dashboard with each optional module turned off in turn, then with
// all of them on again.
std::vector<ScreenshotState> dashboardScreenshots();

}  // namespace vorlek::features
