#pragma once

#include "features/screenshot_session.h"

namespace vorlek::features {

// The bills screen's calendar (today selected) and the recurrences pushed above it.
QCoro::Task<int> shootBillViews(ScreenshotSession &shots);

}  // namespace vorlek::features
