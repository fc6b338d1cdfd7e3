#pragma once

#include "features/screenshot_session.h"

namespace vorlek::features {

// The settings screen further down, and each of its dialogs at its steps.
QCoro::Task<int> shootSettingsScreens(ScreenshotSession &shots);

}  // namespace vorlek::features
