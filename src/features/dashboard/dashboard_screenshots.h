#pragma once

#include "features/screenshot_session.h"

namespace vorlek::features {

// The dashboard with each optional module turned off in turn, then with all of them on again.
QCoro::Task<int> shootDashboardModules(ScreenshotSession &shots);

}  // namespace vorlek::features
