#pragma once

#include "features/screenshot_session.h"

namespace vorlek::features {

// The card form, a card's detail and its invoice payment.
QCoro::Task<int> shootCardScreens(ScreenshotSession &shots);

}  // namespace vorlek::features
