#pragma once

#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// Every feature's screenshot states, one registration each, in the order they are shot. Like
// every file named after screenshots, it builds into vorlek_screenshots, never the app library.
std::vector<ScreenshotState> allScreenshotStates();

}  // namespace vorlek::features
