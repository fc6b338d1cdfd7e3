/*
 * Maps `syncRoute` to the path `/sync`, whose page is a `SyncPage` built with the app context.
 */
#include "features/sync/sync_routes.h"

#include "features/sync/sync_page.h"

namespace vorlek::features {

std::vector<app::RouteDef> syncRoutes()
{
    return {
        app::RouteDef{syncRoute, QStringLiteral("/sync"), true, false, app::pageWithContext<SyncPage>()},
    };
}

}  // namespace vorlek::features
