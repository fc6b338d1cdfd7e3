/*
 * Registers the route /reports, whose page is built as a ReportsPage from the context of the shell
 * showing it.
 */
#include "features/reports/reports_routes.h"

#include "app/router/routes.h"
#include "features/reports/reports_page.h"

namespace vorlek::features {

std::vector<app::RouteDef> reportsRoutes()
{
    return {
        app::RouteDef{app::routes::reports, QStringLiteral("/reports"), true, false, app::pageWithContext<ReportsPage>()},
    };
}

}  // namespace vorlek::features
