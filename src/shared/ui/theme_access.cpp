#include "shared/ui/theme_access.h"

#include "app/theme/theme_controller.h"

#include <QEvent>

namespace vorlek::ui {

const app::Theme &themeOf(const QWidget *widget)
{
    if (const app::ThemeController *controller = app::ThemeController::of(widget)) {
        return controller->theme();
    }
    static const app::Theme fallback = app::buildTheme(app::Brightness::light, app::defaultSeedColor);
    return fallback;
}

bool isThemeChange(const QEvent *event)
{
    return event->type() == app::themeChangeEventType();
}

}  // namespace vorlek::ui
