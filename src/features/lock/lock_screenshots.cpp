/*
 * Waits until a PIN pad is visible under the session's root widget and then saves the picture
 * under the lock route's location.
 */
#include "features/lock/lock_screenshots.h"

#include "app/router/routes.h"
#include "shared/pin_pad/pin_pad.h"

namespace vorlek::features {

namespace {

QCoro::Task<int> shootLockPage(ScreenshotSession &shots)
{
    QWidget *root = &shots.root();
    // A wait that fails ends with 1 and saves nothing.
    if (!co_await waitFor([root] { return visible<ui::PinPad>(*root) != nullptr; })) {
        co_return 1;
    }
    co_return co_await shots.save(QString::fromLatin1(app::lockLocation));
}

}  // namespace

std::vector<ScreenshotState> lockScreenshots()
{
    return {{ScreenshotStage::locked, shootLockPage}};
}

}  // namespace vorlek::features
