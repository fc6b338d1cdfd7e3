#pragma once

#include "features/screenshot_session.h"

#include <vector>

namespace vorlek::features {

// The page as it opens, then the backup screen's dialogs, the import sheet over the generated
// backup and the automatic-backup card once it is on.
std::vector<ScreenshotState> backupScreenshots();

}  // namespace vorlek::features
