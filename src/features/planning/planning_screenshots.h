#pragma once

#include "features/screenshot_session.h"

namespace vorlek::features {

// Each planning form over the open planning screen, the goals tab and a goal's detail, then
// the screen with its values hidden.
QCoro::Task<int> shootPlanningScreens(ScreenshotSession &shots);

}  // namespace vorlek::features
