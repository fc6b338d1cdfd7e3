#pragma once

#include "app/router/route_table.h"
#include "shared/icons/glyph.h"

#include <QString>

#include <optional>

namespace vorlek::app {

// The optional sections of a profile; an entry of one shows only while its section is on.
enum class ShellModule { planning, bills, cards };

// The more menu's panels: the screens the narrow bar does not reach, then the profile's data.
enum class MorePanel { screens, data };

// A row of the more menu.
struct MorePlace {
    MorePanel panel = MorePanel::screens;
    int order = 0;
    QString title;  // empty: the entry's label
    QString subtitle;
    bool overdueBadge = false;  // the count of overdue entries on its icon
};

// One way into a feature's page, declared by the feature: where the narrow bar, the rail and
// the more menu show it. The frame lists them by their orders and never by name.
struct NavigationEntry {
    std::optional<RouteId> route;  // none: the new-entry button, which opens the entry form
    QString label;
    ui::Glyph icon;
    ui::Glyph selectedIcon;  // shown while selected
    std::optional<ShellModule> module;
    // Entries sharing a place in the bar leave it, while their module is on, to the one of a module.
    std::optional<int> barOrder;
    bool barHoldsTheRest = false;  // selected in the bar wherever no other bar entry matches
    std::optional<int> railOrder;
    std::optional<MorePlace> more;
};

}  // namespace vorlek::app
