#pragma once

#include "app/router/navigation_entry.h"
#include "app/router/route_table.h"
#include "data/repositories/app_preferences.h"
#include "shared/icons/glyph.h"

#include <QString>

#include <optional>
#include <vector>

namespace vorlek::app {

// One place the navigation bar or rail leads to, named by its route. "Novo" has no route: it
// opens the entry form.
struct ShellDestination {
    QString label;
    ui::Glyph icon;
    ui::Glyph selectedIcon;  // shown while selected
    std::optional<RouteId> route;
    std::optional<QString> path;  // the route's location, from the route table

    bool operator==(const ShellDestination &) const = default;
};

// Which optional sections the profile shows; all off until its preferences arrive.
struct ShellModules {
    bool planning = false;  // goals or budget
    bool bills = false;
    bool cards = false;

    bool has(ShellModule module) const;
};

// The sections the preferences turn on; none while they are still loading.
ShellModules shellModulesOf(const std::optional<AppPreferences> &preferences);

// Whether the entry shows with these sections: one of no section always does.
bool isShown(const NavigationEntry &entry, const ShellModules &modules);

struct ShellLayoutChoice {
    std::vector<ShellDestination> destinations;
    std::optional<int> selected;  // index into destinations
};

// The route table the destinations lead into and the navigation entries the features declared,
// both held elsewhere for as long as this is used.
struct ShellNavigation {
    const RouteTable &routes;
    const std::vector<NavigationEntry> &entries;
};

// The narrowest width the screens are laid out for, and so the narrowest the window goes.
inline constexpr int narrowestLayoutWidth = 400;
inline constexpr int wideLayoutMinWidth = 840;
inline constexpr int extendedRailMinWidth = 1200;

// A destination with path P matches the location P and every location below "P/".
bool destinationMatches(const QString &path, const QString &location);

// The destinations of each layout, from the navigation entries in their orders. One whose route
// the table lacks is left out, since it would lead nowhere.
ShellLayoutChoice narrowDestinations(const ShellNavigation &navigation, const ShellModules &modules, const QString &location);
ShellLayoutChoice railDestinations(const ShellNavigation &navigation, const ShellModules &modules, const QString &location);

}  // namespace vorlek::app
