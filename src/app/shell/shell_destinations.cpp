#include "app/shell/shell_destinations.h"

namespace vorlek::app {

namespace {

// Each destination shows its icon outlined, and filled while selected.
ShellDestination destination(const char *label, ui::Glyph icon, ui::Glyph selectedIcon, const char *path)
{
    return ShellDestination{QString::fromUtf8(label), icon, selectedIcon,
                            path ? std::optional<QString>(QString::fromLatin1(path)) : std::nullopt};
}

ShellDestination home() { return destination("Início", ui::glyphs::home, ui::glyphs::home.filled(), "/home"); }
ShellDestination transactions() { return destination("Lançamentos", ui::glyphs::receiptLong, ui::glyphs::receiptLong.filled(), "/transactions"); }
ShellDestination newEntry() { return destination("Novo", ui::glyphs::add, ui::glyphs::add.filled(), nullptr); }
ShellDestination bills() { return destination("Contas a pagar", ui::glyphs::eventNote, ui::glyphs::eventNote.filled(), "/bills"); }
ShellDestination accounts() { return destination("Contas", ui::glyphs::accountBalance, ui::glyphs::accountBalance.filled(), "/accounts"); }
ShellDestination cards() { return destination("Cartões", ui::glyphs::creditCard, ui::glyphs::creditCard.filled(), "/cards"); }
ShellDestination planning() { return destination("Planejamento", ui::glyphs::flag, ui::glyphs::flag.filled(), "/planning"); }
ShellDestination reports() { return destination("Relatórios", ui::glyphs::insights, ui::glyphs::insights.filled(), "/reports"); }
ShellDestination categories() { return destination("Categorias", ui::glyphs::category, ui::glyphs::category.filled(), "/categories"); }
ShellDestination backup() { return destination("Backup", ui::glyphs::backup, ui::glyphs::backup.filled(), "/backup"); }
ShellDestination settings() { return destination("Configurações", ui::glyphs::settings, ui::glyphs::settings.filled(), "/settings"); }
ShellDestination more() { return destination("Mais", ui::glyphs::menu, ui::glyphs::menuOpen.filled(), "/more"); }

bool matches(const ShellDestination &item, const QString &location)
{
    return item.path && destinationMatches(*item.path, location);
}

}  // namespace

bool destinationMatches(const QString &path, const QString &location)
{
    return location == path || location.startsWith(path + QLatin1Char('/'));
}

ShellLayoutChoice narrowDestinations(const ShellModules &modules, const QString &location)
{
    const ShellDestination fourth = modules.planning ? planning() : accounts();
    ShellLayoutChoice choice{{home(), transactions(), newEntry(), fourth, more()}, std::nullopt};
    if (matches(choice.destinations[0], location)) {
        choice.selected = 0;
    } else if (matches(choice.destinations[1], location)) {
        choice.selected = 1;
    } else if (matches(choice.destinations[3], location)) {
        choice.selected = 3;
    } else {
        choice.selected = 4;  // every other page sits under "Mais"
    }
    return choice;
}

ShellLayoutChoice railDestinations(const ShellModules &modules, const QString &location)
{
    ShellLayoutChoice choice;
    auto &list = choice.destinations;
    list.push_back(home());
    list.push_back(transactions());
    if (modules.bills) {
        list.push_back(bills());
    }
    list.push_back(accounts());
    if (modules.cards) {
        list.push_back(cards());
    }
    if (modules.planning) {
        list.push_back(planning());
    }
    list.push_back(reports());
    list.push_back(categories());
    list.push_back(backup());
    list.push_back(settings());
    for (int index = 0; index < static_cast<int>(list.size()); ++index) {
        if (matches(list[static_cast<size_t>(index)], location)) {
            choice.selected = index;
            break;
        }
    }
    return choice;
}

}  // namespace vorlek::app
