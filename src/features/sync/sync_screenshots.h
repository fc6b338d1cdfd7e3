#pragma once

#include "features/screenshot_session.h"

namespace vorlek::features {

// The sync screen with a link (in sync, then failed), its confirmations, the password dialog,
// the cloud choice and the dashboard's indicator on a header-coloured strip.
QCoro::Task<int> shootSyncScreens(ScreenshotSession &shots);

}  // namespace vorlek::features
