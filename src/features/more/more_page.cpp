/*
 * Builds the menu page as two cards of rows and rebuilds it when the watched data changes. The
 * constructor registers the render callback, watches the preferences and the pending entries, then
 * renders once; later changes come in through scheduleRender(). render() has the view model turn
 * the provider values into row items, and a click hands the row's item to activate(), which
 * navigates or locks.
 */
#include "features/more/more_page.h"

#include "shared/ui/detached_task.h"
#include "app/providers/bills_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "app/providers/settings_providers.h"
#include "core/dates.h"
#include "features/feature_routes.h"
#include "features/more/menu_rows.h"
#include "shared/ui/card.h"
#include "shared/ui/list_tile.h"

#include <QDebug>
#include <QVBoxLayout>

namespace vorlek::features {

MorePage::MorePage(app::AppContext &context, QWidget *parent)
    : ui::PageScaffold(QStringLiteral("Mais"), 760, parent), _context(context), _entries(featureNavigation())
{
    setObjectName(QStringLiteral("MorePage"));
    _watcher = new app::ProviderWatcher(context.container, [this] { scheduleRender(); }, this);
    setRender([this] { render(); });
    // A throw from watch() is logged and does not stop construction, so the render() below still
    // gives the page its rows.
    try {
        _watcher->watch(app::preferencesProvider);
        _watcher->watch(app::pendingProvider);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Mais sem dados:" << error.what();
    }
    render();
}

void MorePage::render()
{
    std::optional<AppPreferences> preferences;
    QList<TransactionRecord> pending;
    QString today;
    // A read that throws leaves the locals not yet assigned at their defaults. If the clock fails,
    // today stays empty, no date sorts before it and the overdue count is 0.
    try {
        preferences = _context.container.read(app::preferencesProvider).latest();
        pending = _context.container.read(app::pendingProvider).valueOr();
        today = todayIso(*_context.container.read(app::clockProvider));
    } catch (...) {
        // No open profile: the page shows the rows that need none.
    }
    const std::vector<MoreItem> screens = moreScreenItems(navigation(), preferences, overdueCount(pending, today));
    // The body check lets the first render through even when the list is empty and so equals the
    // initial _shownScreens. The second panel depends on the navigation alone and is not compared.
    if (screens == _shownScreens && body() != nullptr) {
        return;
    }
    _shownScreens = screens;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 24);
    layout->setSpacing(16);
    layout->addWidget(buildPanel(screens));
    layout->addWidget(buildPanel(moreDataItems(navigation())));
    layout->addStretch(1);
    setBody(content);
    showContent();
}

QWidget *MorePage::buildPanel(const std::vector<MoreItem> &items)
{
    auto *card = new ui::Card;
    for (const MoreItem &item : items) {
        ui::ListTile *row = menuRow(item.id, item.glyph, item.title, item.subtitle, item.chevron);
        // Every icon of the page leaves the badge's room, so the titles line up.
        auto *mark = new GlyphMark(item.glyph, true);
        mark->setObjectName(item.id + QStringLiteral("Icon"));
        mark->setBadge(item.badge);
        row->setLeading(mark);
        // The handler copies the item, since the vector it comes from is gone by the time a click
        // arrives.
        connect(row, &ui::ListTile::clicked, this, [this, item] { activate(item); });
        card->body()->addWidget(row);
    }
    return card;
}

void MorePage::activate(const MoreItem &item)
{
    if (item.action == MoreAction::go) {
        _context.router.go(item.path);
        return;
    }
    const auto session = _context.container.read(app::sessionProvider);
    ui::startDetached(session->lock(), "MorePage");
}

}  // namespace vorlek::features
