/*
 * Resolves a widget's theme through its controller, or falls back to a light default built once on
 * first need.
 */
#include "shared/theme/finance_theme.h"

#include "shared/theme/theme_controller.h"

namespace vorlek::ui {

const Theme &FinanceTheme::of(const QWidget *widget)
{
    if (const ThemeController *controller = ThemeController::of(widget)) {
        return controller->theme();
    }
    static const Theme fallback = buildTheme(Brightness::light, defaultSeedColor);
    return fallback;
}

}  // namespace vorlek::ui
