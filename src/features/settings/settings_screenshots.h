#pragma once

#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// The page as it opens, then the settings screen further down, and each of its dialogs at its
// steps.
std::vector<ScreenshotState> settingsScreenshots();

}  // namespace vorlek::features
