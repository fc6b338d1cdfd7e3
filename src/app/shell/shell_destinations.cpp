#include "app/shell/shell_destinations.h"

#include "app/router/routes.h"

namespace vorlek::app {

namespace {

// Each destination shows its icon outlined, and filled while selected.
struct Entry {
    const char *label;
    ui::Glyph icon;
    ui::Glyph selectedIcon;
    std::optional<RouteId> route;
};

const Entry home{"Início", ui::glyphs::home, ui::glyphs::home.filled(), routes::home};
const Entry transactions{"Lançamentos", ui::glyphs::receiptLong, ui::glyphs::receiptLong.filled(), routes::transactions};
const Entry newEntry{"Novo", ui::glyphs::add, ui::glyphs::add.filled(), std::nullopt};
const Entry bills{"Contas a pagar", ui::glyphs::eventNote, ui::glyphs::eventNote.filled(), routes::bills};
const Entry accounts{"Contas", ui::glyphs::accountBalance, ui::glyphs::accountBalance.filled(), routes::accounts};
const Entry cards{"Cartões", ui::glyphs::creditCard, ui::glyphs::creditCard.filled(), routes::cards};
const Entry planning{"Planejamento", ui::glyphs::flag, ui::glyphs::flag.filled(), routes::planning};
const Entry reports{"Relatórios", ui::glyphs::insights, ui::glyphs::insights.filled(), routes::reports};
const Entry categories{"Categorias", ui::glyphs::category, ui::glyphs::category.filled(), routes::categories};
const Entry backup{"Backup", ui::glyphs::backup, ui::glyphs::backup.filled(), routes::backup};
const Entry settings{"Configurações", ui::glyphs::settings, ui::glyphs::settings.filled(), routes::settings};
const Entry more{"Mais", ui::glyphs::menu, ui::glyphs::menuOpen.filled(), routes::more};

// The destinations of the entries, in order, without those whose route is not registered.
std::vector<ShellDestination> resolve(const RouteTable &table, const std::vector<const Entry *> &entries)
{
    std::vector<ShellDestination> list;
    for (const Entry *entry : entries) {
        std::optional<QString> path;
        if (entry->route) {
            path = table.locationOf(*entry->route);
            if (!path) {
                continue;
            }
        }
        list.push_back({QString::fromUtf8(entry->label), entry->icon, entry->selectedIcon, entry->route, path});
    }
    return list;
}

std::optional<int> indexOf(const std::vector<ShellDestination> &list, RouteId route)
{
    for (int index = 0; index < static_cast<int>(list.size()); ++index) {
        if (list[static_cast<size_t>(index)].route == route) {
            return index;
        }
    }
    return std::nullopt;
}

bool matches(const ShellDestination &item, const QString &location)
{
    return item.path && destinationMatches(*item.path, location);
}

}  // namespace

bool destinationMatches(const QString &path, const QString &location)
{
    return location == path || location.startsWith(path + QLatin1Char('/'));
}

ShellLayoutChoice narrowDestinations(const RouteTable &routes, const ShellModules &modules, const QString &location)
{
    const Entry &fourth = modules.planning ? planning : accounts;
    ShellLayoutChoice choice{resolve(routes, {&home, &transactions, &newEntry, &fourth, &more}), std::nullopt};
    for (const RouteId route : {routes::home, routes::transactions, *fourth.route}) {
        const auto index = indexOf(choice.destinations, route);
        if (index && matches(choice.destinations[static_cast<size_t>(*index)], location)) {
            choice.selected = index;
            return choice;
        }
    }
    choice.selected = indexOf(choice.destinations, routes::more);  // every other page sits under "Mais"
    return choice;
}

ShellLayoutChoice railDestinations(const RouteTable &routes, const ShellModules &modules, const QString &location)
{
    std::vector<const Entry *> entries{&home, &transactions};
    if (modules.bills) {
        entries.push_back(&bills);
    }
    entries.push_back(&accounts);
    if (modules.cards) {
        entries.push_back(&cards);
    }
    if (modules.planning) {
        entries.push_back(&planning);
    }
    for (const Entry *entry : {&reports, &categories, &backup, &settings}) {
        entries.push_back(entry);
    }
    ShellLayoutChoice choice{resolve(routes, entries), std::nullopt};
    for (int index = 0; index < static_cast<int>(choice.destinations.size()); ++index) {
        if (matches(choice.destinations[static_cast<size_t>(index)], location)) {
            choice.selected = index;
            break;
        }
    }
    return choice;
}

}  // namespace vorlek::app
