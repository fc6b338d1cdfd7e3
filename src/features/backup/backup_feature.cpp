/*
 * Describes the backup page to the app as plain data: one route that builds the page and one
 * navigation entry that leads to it.
 */
#include "features/backup/backup_feature.h"

#include "features/backup/backup_page.h"

namespace vorlek::features {

Feature backupFeature()
{
    // The route and the entry are tied by the shared backupRoute id, not by the path.
    return {
        .routes = {app::RouteDef{backupRoute, QStringLiteral("/backup"), true, false, app::pageWithContext<BackupPage>()}},
        .navigation = {{.route = backupRoute, .label = QStringLiteral("Backup"), .icon = ui::glyphs::backup,
                        .selectedIcon = ui::glyphs::backup.filled(), .railOrder = 8,
                        .more = app::MorePlace{.panel = app::MorePanel::data, .order = 1, .title = QStringLiteral("Backup e dados"),
                                               .subtitle = QStringLiteral("Exportar, importar e lembrete")}}},
    };
}

}  // namespace vorlek::features
