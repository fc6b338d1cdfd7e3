#pragma once

#include <windows.h>

namespace vorlek::runner {

// Dark title bar when the user's "AppsUseLightTheme" is 0, light for any other value; left as
// the system draws it when the value cannot be read.
void ApplyTitleBarTheme(HWND window);

// Sets DWM's immersive dark mode attribute of the window, either way.
void SetImmersiveDarkMode(HWND window, bool dark);

}  // namespace vorlek::runner
