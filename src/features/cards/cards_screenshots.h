#pragma once

#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// The page as it opens, then the card form, a card's detail and its invoice payment.
std::vector<ScreenshotState> cardsScreenshots();

}  // namespace vorlek::features
