/*
 * Turns navigation entries into the rows of the menu's two panels. Both public builders go through
 * panelItems(), which filters, fills and sorts: the screens panel passes the modules derived from
 * the preferences and the overdue count, the data panel passes default modules and zero. No state
 * is kept between calls.
 */
#include "features/more/more_view_model.h"

#include <algorithm>

namespace vorlek::features {

namespace {

MoreItem itemOf(const app::NavigationEntry &entry, const app::MorePlace &place, QString path)
{
    MoreItem item;
    // The length is passed along, so the name need not end in a null character.
    item.id = QString::fromLatin1(entry.route->name.data(), static_cast<qsizetype>(entry.route->name.size()));
    item.title = place.title.isEmpty() ? entry.label : place.title;
    item.subtitle = place.subtitle;
    item.glyph = entry.icon;
    item.path = std::move(path);
    return item;
}

// The rows of one panel in their order, without those whose module is off or whose route is
// not registered.
std::vector<MoreItem> panelItems(const app::ShellNavigation &navigation, app::MorePanel panel,
                                 const app::ShellModules &modules, int overdue)
{
    std::vector<std::pair<int, MoreItem>> placed;
    for (const app::NavigationEntry &entry : navigation.entries) {
        if (!entry.more || entry.more->panel != panel || !entry.route || !app::isShown(entry, modules)) {
            continue;
        }
        const std::optional<QString> path = navigation.routes.locationOf(*entry.route);
        if (!path) {
            continue;
        }
        MoreItem item = itemOf(entry, *entry.more, *path);
        // With 3 overdue the badge is 3 and "3 vencida(s)" replaces the place's subtitle; at 0 the
        // item stays as itemOf() filled it.
        if (entry.more->overdueBadge && overdue > 0) {
            item.badge = overdue;
            item.subtitle = QString::number(overdue) + QStringLiteral(" vencida(s)");
        }
        placed.emplace_back(entry.more->order, std::move(item));
    }
    // Stable, so entries of equal order keep their sequence: orders 2, 1, 1 give the second entry,
    // the third, then the first.
    std::stable_sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<MoreItem> items;
    for (auto &[order, item] : placed) {
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

// The comparison is strict: an entry dated today does not count, one from the day before does.
int overdueCount(const QList<TransactionRecord> &pending, const QString &todayIso)
{
    // ISO dates order as texts do.
    return static_cast<int>(std::count_if(pending.cbegin(), pending.cend(),
        [&todayIso](const TransactionRecord &entry) { return entry.date < todayIso; }));
}

std::vector<MoreItem> moreScreenItems(const app::ShellNavigation &navigation, const std::optional<AppPreferences> &preferences,
                                      int overdue)
{
    return panelItems(navigation, app::MorePanel::screens, app::shellModulesOf(preferences), overdue);
}

std::vector<MoreItem> moreDataItems(const app::ShellNavigation &navigation)
{
    std::vector<MoreItem> items = panelItems(navigation, app::MorePanel::data, {}, 0);
    MoreItem lock;
    lock.id = QStringLiteral("lock");
    lock.title = QStringLiteral("Bloquear agora");
    lock.glyph = ui::glyphs::lock;
    lock.action = MoreAction::lock;
    lock.chevron = false;
    // Appended after the sort, so locking comes last whatever orders the entries carry.
    items.push_back(std::move(lock));
    return items;
}

}  // namespace vorlek::features
