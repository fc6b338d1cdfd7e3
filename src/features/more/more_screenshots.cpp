/*
 * Supplies one screenshot state, the page found at "/more".
 */
#include "features/more/more_screenshots.h"

namespace vorlek::features {

std::vector<ScreenshotState> moreScreenshots()
{
    return {pageShot(QStringLiteral("/more"))};
}

}  // namespace vorlek::features
