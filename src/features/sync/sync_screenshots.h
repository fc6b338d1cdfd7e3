#pragma once

#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// The page as it opens, then the sync screen with a link (in sync, then failed), its confirmations,
// the password dialog, the cloud choice and the dashboard's indicator on a header-coloured strip.
std::vector<ScreenshotState> syncScreenshots();

}  // namespace vorlek::features
