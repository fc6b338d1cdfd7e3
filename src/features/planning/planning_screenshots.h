#pragma once

#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// The page as it opens, then each planning form over the open planning screen, the goals tab and a
// goal's detail, then the screen with its values hidden.
std::vector<ScreenshotState> planningScreenshots();

}  // namespace vorlek::features
