#pragma once

#include "features/screenshot_session.h"

namespace vorlek::features {

// The backup screen's dialogs, the import sheet over the generated backup and the
// automatic-backup card once it is on.
QCoro::Task<int> shootBackupScreens(ScreenshotSession &shots);

}  // namespace vorlek::features
