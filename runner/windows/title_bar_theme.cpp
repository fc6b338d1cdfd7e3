#include "runner/windows/title_bar_theme.h"

#include "platform/windows/personalize_registry.h"

namespace vorlek::runner {

void ApplyTitleBarTheme(HWND window)
{
    const auto appsUseLightTheme = platform::readAppsUseLightTheme();
    if (!appsUseLightTheme) {
        return;
    }
    // Set in both directions, so that a switch back to light is followed too.
    SetImmersiveDarkMode(window, *appsUseLightTheme == 0);
}

}  // namespace vorlek::runner
