#pragma once

#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// The page as it opens, then the bills screen's calendar (today selected) and the recurrences
// pushed above it.
std::vector<ScreenshotState> billsScreenshots();

}  // namespace vorlek::features
