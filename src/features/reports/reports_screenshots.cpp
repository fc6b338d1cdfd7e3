/*
 * Supplies two states for the pages stage: the reports page after navigation, and whatever is then
 * on screen with its values hidden.
 */
#include "features/reports/reports_screenshots.h"

#include "shared/display/money_text.h"

namespace vorlek::features {

namespace {

QCoro::Task<int> shootHiddenReports(ScreenshotSession &shots)
{
    auto *hide = visible<ui::HideValuesButton>(shots.root());
    if (hide == nullptr) {
        co_return 0;
    }
    hide->click();
    const int failures = co_await shots.save(QStringLiteral("/reports/hidden"));
    // Clicked whether or not the save failed, since save returns failures as a count.
    hide->click();
    co_return failures;
}

}  // namespace

std::vector<ScreenshotState> reportsScreenshots()
{
    return {pageShot(QStringLiteral("/reports")), {ScreenshotStage::pages, shootHiddenReports}};
}

}  // namespace vorlek::features
