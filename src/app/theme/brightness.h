#pragma once

namespace vorlek::app {

enum class Brightness { light, dark };

// The user's choice of light or dark; `system` follows the operating system's mode.
enum class ThemePreference { system, light, dark };

Brightness resolveBrightness(ThemePreference preference, Brightness systemBrightness);

}  // namespace vorlek::app
