#pragma once

#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// The page as it opens, then the account form and one account's detail page.
std::vector<ScreenshotState> accountsScreenshots();

}  // namespace vorlek::features
