#pragma once

#include "shared/icons/glyph.h"

#include <QString>

#include <optional>
#include <vector>

namespace vorlek::app {

// One place the navigation bar or rail leads to. "Novo" has no path: it opens the entry form.
struct ShellDestination {
    QString label;
    ui::Glyph icon;
    ui::Glyph selectedIcon;  // shown while selected
    std::optional<QString> path;

    bool operator==(const ShellDestination &) const = default;
};

// Which optional sections the profile shows; all off until its preferences arrive.
struct ShellModules {
    bool planning = false;  // goals or budget
    bool bills = false;
    bool cards = false;
};

struct ShellLayoutChoice {
    std::vector<ShellDestination> destinations;
    std::optional<int> selected;  // index into destinations
};

inline constexpr int wideLayoutMinWidth = 840;
inline constexpr int extendedRailMinWidth = 1200;

// A destination with path P matches the location P and every location below "P/".
bool destinationMatches(const QString &path, const QString &location);

ShellLayoutChoice narrowDestinations(const ShellModules &modules, const QString &location);
ShellLayoutChoice railDestinations(const ShellModules &modules, const QString &location);

}  // namespace vorlek::app
