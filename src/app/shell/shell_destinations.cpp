/*
 * Turns the declared navigation entries into the ordered destinations of the bar or the rail and
 * picks the one that covers the current location. Entries are filtered by the shown sections, put
 * in order, resolved to paths through the route table and then matched. Nothing is kept between
 * calls, and the entry pointers used on the way point into the caller's list.
 */
#include "app/shell/shell_destinations.h"

#include <algorithm>
#include <map>

namespace vorlek::app {

namespace {

// The destination of an entry; none when its route is not registered.
std::optional<ShellDestination> resolve(const RouteTable &table, const NavigationEntry &entry)
{
    std::optional<QString> path;
    // An entry without a route still gives a destination, only with no path; an empty result is
    // kept for a route that the table lacks.
    if (entry.route) {
        path = table.locationOf(*entry.route);
        if (!path) {
            return std::nullopt;
        }
    }
    return ShellDestination{entry.label, entry.icon, entry.selectedIcon, entry.route, path};
}

std::vector<ShellDestination> resolveAll(const RouteTable &table, const std::vector<const NavigationEntry *> &entries)
{
    std::vector<ShellDestination> list;
    for (const NavigationEntry *entry : entries) {
        if (auto destination = resolve(table, *entry)) {
            list.push_back(std::move(*destination));
        }
    }
    return list;
}

// The bar's entries by place: of those sharing one, a shown module's entry wins over one of none.
std::vector<const NavigationEntry *> barEntries(const ShellNavigation &navigation, const ShellModules &modules)
{
    // The map iterates by ascending key, which puts the entries in bar order.
    std::map<int, const NavigationEntry *> byPlace;
    for (const NavigationEntry &entry : navigation.entries) {
        if (!entry.barOrder || !isShown(entry, modules)) {
            continue;
        }
        const NavigationEntry *&holder = byPlace[*entry.barOrder];
        // A new key starts as null, so the first entry takes the place. If it has no module, a
        // shown entry with one replaces it; a second entry with a module does not, so the one
        // declared first stays.
        if (holder == nullptr || (entry.module && !holder->module)) {
            holder = &entry;
        }
    }
    std::vector<const NavigationEntry *> entries;
    for (const auto &[place, entry] : byPlace) {
        entries.push_back(entry);
    }
    return entries;
}

std::vector<const NavigationEntry *> railEntries(const ShellNavigation &navigation, const ShellModules &modules)
{
    std::vector<const NavigationEntry *> entries;
    for (const NavigationEntry &entry : navigation.entries) {
        if (entry.railOrder && isShown(entry, modules)) {
            entries.push_back(&entry);
        }
    }
    // Entries that share a rail order all stay, in the order they were declared, unlike in the
    // bar. The filter above ensures that both orders hold a value here.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const NavigationEntry *a, const NavigationEntry *b) { return *a->railOrder < *b->railOrder; });
    return entries;
}

// A destination without a path matches no location, so the new-entry button is not selected.
bool matches(const ShellDestination &item, const QString &location)
{
    return item.path && destinationMatches(*item.path, location);
}

}  // namespace

bool ShellModules::has(ShellModule module) const
{
    switch (module) {
    case ShellModule::planning:
        return planning;
    case ShellModule::bills:
        return bills;
    case ShellModule::cards:
        return cards;
    }
    return false;
}

ShellModules shellModulesOf(const std::optional<AppPreferences> &preferences)
{
    ShellModules modules;
    if (preferences) {
        modules.planning = preferences->has(AppModule::goals) || preferences->has(AppModule::budget);
        modules.bills = preferences->has(AppModule::bills);
        modules.cards = preferences->has(AppModule::cards);
    }
    return modules;
}

bool isShown(const NavigationEntry &entry, const ShellModules &modules)
{
    return !entry.module || modules.has(*entry.module);
}

// The added slash keeps siblings apart: "/a" covers "/a" and "/a/7" but not "/ab". The path "/"
// covers "/" but not "/a", since the prefix tested is then "//".
bool destinationMatches(const QString &path, const QString &location)
{
    return location == path || location.startsWith(path + QLatin1Char('/'));
}

ShellLayoutChoice narrowDestinations(const ShellNavigation &navigation, const ShellModules &modules, const QString &location)
{
    const std::vector<const NavigationEntry *> entries = barEntries(navigation, modules);
    ShellLayoutChoice choice{{}, std::nullopt};
    std::optional<int> holdsTheRest;
    for (const NavigationEntry *entry : entries) {
        auto destination = resolve(navigation.routes, *entry);
        if (!destination) {
            continue;
        }
        // Counted from the list being built, so entries skipped above leave no gap in the indexes.
        const int index = static_cast<int>(choice.destinations.size());
        // This entry is only remembered, even if its own path matches. With three destinations of
        // which the last holds the rest, a location that neither of the others covers selects
        // index 2.
        if (entry->barHoldsTheRest) {
            holdsTheRest = index;
        } else if (!choice.selected && matches(*destination, location)) {
            choice.selected = index;
        }
        choice.destinations.push_back(std::move(*destination));
    }
    if (!choice.selected) {
        choice.selected = holdsTheRest;  // every other page sits under it
    }
    return choice;
}

ShellLayoutChoice railDestinations(const ShellNavigation &navigation, const ShellModules &modules, const QString &location)
{
    ShellLayoutChoice choice{resolveAll(navigation.routes, railEntries(navigation, modules)), std::nullopt};
    // The first match wins, so rail order decides between nested paths. There is no fallback as in
    // the bar: without a match the selection stays empty.
    for (int index = 0; index < static_cast<int>(choice.destinations.size()); ++index) {
        if (matches(choice.destinations[static_cast<size_t>(index)], location)) {
            choice.selected = index;
            break;
        }
    }
    return choice;
}

}  // namespace vorlek::app
