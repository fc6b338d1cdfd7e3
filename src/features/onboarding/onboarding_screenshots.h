#pragma once

#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// The welcome page and its cloud branch, which this build without an OAuth client refuses.
// The restore step over the generated profile's backup, then back to the welcome page.
// The wizard's steps in turn, each saved once it shows.
std::vector<ScreenshotState> onboardingScreenshots();

}  // namespace vorlek::features
