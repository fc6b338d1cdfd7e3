#include "features/categories/categories_screenshots.h"

namespace vorlek::features {

QCoro::Task<int> shootCategoryForm(ScreenshotSession &shots)
{
    shots.navigate(QStringLiteral("/categories"));
    co_await settleFrames();
    clickShownButton(shots.root(), QStringLiteral("Nova categoria"));
    const int failures = co_await shots.save(QStringLiteral("/categories/form"));
    co_await shots.dismissAll();
    co_return failures;
}

}  // namespace vorlek::features
