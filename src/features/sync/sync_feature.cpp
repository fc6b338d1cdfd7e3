/*
 * Registers the cloud sync page as a feature. The route and the navigation entry share syncRoute,
 * which ties the menu item to the page, and the entry's place is the data panel of the "more"
 * menu.
 */
#include "features/sync/sync_feature.h"

#include "features/sync/sync_page.h"

namespace vorlek::features {

Feature syncFeature()
{
    return {
        .routes = {app::RouteDef{syncRoute, QStringLiteral("/sync"), true, false, app::pageWithContext<SyncPage>()}},
        .navigation = {{.route = syncRoute, .label = QStringLiteral("Sincronização"), .icon = ui::glyphs::cloudSync,
                        .selectedIcon = ui::glyphs::cloudSync.filled(),
                        .more = app::MorePlace{.panel = app::MorePanel::data, .order = 0,
                                               .subtitle = QStringLiteral("Mesmos dados em todos os aparelhos (Google Drive)")}}},
    };
}

}  // namespace vorlek::features
