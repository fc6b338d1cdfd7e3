#pragma once

#include "features/screenshot_session.h"

namespace vorlek::features {

// The open reports screen with its values hidden.
QCoro::Task<int> shootHiddenReports(ScreenshotSession &shots);

}  // namespace vorlek::features
