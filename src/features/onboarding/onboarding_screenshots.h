#pragma once

#include "features/screenshot_session.h"

namespace vorlek::features {

// The welcome page and its cloud branch, which this build without an OAuth client refuses.
QCoro::Task<int> shootWelcome(ScreenshotSession &shots);
// The restore step over the generated profile's backup, then back to the welcome page.
QCoro::Task<int> shootRestoreStep(ScreenshotSession &shots);
// The wizard's steps in turn, each saved once it shows.
QCoro::Task<int> shootWizardSteps(ScreenshotSession &shots);

}  // namespace vorlek::features
