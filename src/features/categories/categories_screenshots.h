#pragma once

#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// The page as it opens, then the category form over the categories screen.
std::vector<ScreenshotState> categoriesScreenshots();

}  // namespace vorlek::features
