#pragma once

#include "data/repositories/theme_preference.h"

namespace vorlek::ui {

enum class Brightness { light, dark };

// The user's choice of light or dark; `system` follows the operating system's mode.
using ThemePreference = vorlek::ThemePreference;

Brightness resolveBrightness(ThemePreference preference, Brightness systemBrightness);

}  // namespace vorlek::ui
