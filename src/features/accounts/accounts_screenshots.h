#pragma once

#include "features/screenshot_session.h"

namespace vorlek::features {

// The account form and one account's detail page.
QCoro::Task<int> shootAccountScreens(ScreenshotSession &shots);

}  // namespace vorlek::features
