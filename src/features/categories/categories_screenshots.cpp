/*
 * Lists the states to capture: the plain page, then a flow that navigates there, waits for frames
 * to settle, opens the form through its button, saves the picture and dismisses what it opened.
 */
#include "features/categories/categories_screenshots.h"

namespace vorlek::features {

namespace {

QCoro::Task<int> shootCategoryForm(ScreenshotSession &shots)
{
    shots.navigate(QStringLiteral("/categories"));
    co_await settleFrames();
    clickShownButton(shots.root(), QStringLiteral("Nova categoria"));
    const int failures = co_await shots.save(QStringLiteral("/categories/form"));
    co_await shots.dismissAll();
    co_return failures;
}

}  // namespace

std::vector<ScreenshotState> categoriesScreenshots()
{
    return {pageShot(QStringLiteral("/categories")), {ScreenshotStage::flows, shootCategoryForm}};
}

}  // namespace vorlek::features
