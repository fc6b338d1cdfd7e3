#pragma once

#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// The lock page over the generated profile, once its pin pad shows.
std::vector<ScreenshotState> lockScreenshots();

}  // namespace vorlek::features
