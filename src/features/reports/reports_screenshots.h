#pragma once

#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// The page as it opens, then the open reports screen with its values hidden.
std::vector<ScreenshotState> reportsScreenshots();

}  // namespace vorlek::features
