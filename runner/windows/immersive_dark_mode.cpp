#include "runner/windows/title_bar_theme.h"

#include <dwmapi.h>

namespace vorlek::runner {

namespace {
// DWMWA_USE_IMMERSIVE_DARK_MODE, missing from older SDK headers.
constexpr DWORD immersiveDarkModeAttribute = 20;
}  // namespace

void SetImmersiveDarkMode(HWND window, bool dark)
{
    const BOOL value = dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, immersiveDarkModeAttribute, &value, sizeof value);
}

}  // namespace vorlek::runner
