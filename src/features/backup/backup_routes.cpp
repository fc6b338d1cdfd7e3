/*
 * Gives the route table its one backup entry, the path /backup with a factory for BackupPage.
 */
#include "features/backup/backup_routes.h"

#include "app/router/routes.h"
#include "features/backup/backup_page.h"

namespace vorlek::features {

std::vector<app::RouteDef> backupRoutes()
{
    return {
        app::RouteDef{app::routes::backup, QStringLiteral("/backup"), true, false, app::pageWithContext<BackupPage>()},
    };
}

}  // namespace vorlek::features
