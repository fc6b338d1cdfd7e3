#pragma once

#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// The more menu as it opens.
std::vector<ScreenshotState> moreScreenshots();

}  // namespace vorlek::features
