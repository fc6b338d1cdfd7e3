#pragma once

#include <optional>

namespace vorlek::platform {

// The current user's DWORD "AppsUseLightTheme" (0 means dark apps); nothing when it is
// missing or of another type. Built without Qt: the runner reads it for its title bar.
std::optional<unsigned long> readAppsUseLightTheme();

}  // namespace vorlek::platform
