#include "features/reports/reports_screenshots.h"

#include "shared/display/money_text.h"

namespace vorlek::features {

QCoro::Task<int> shootHiddenReports(ScreenshotSession &shots)
{
    auto *hide = visible<ui::HideValuesButton>(shots.root());
    if (hide == nullptr) {
        co_return 0;
    }
    hide->click();
    const int failures = co_await shots.save(QStringLiteral("/reports/hidden"));
    hide->click();
    co_return failures;
}

}  // namespace vorlek::features
