#pragma once

#include "features/screenshot_session.h"

namespace vorlek::features {

// The category form over the categories screen.
QCoro::Task<int> shootCategoryForm(ScreenshotSession &shots);

}  // namespace vorlek::features
