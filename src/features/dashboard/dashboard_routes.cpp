/*
 * Declares the dashboard's single route, tying the home path to the dashboard page, which is built
 * with the app context.
 */
#include "features/dashboard/dashboard_routes.h"

#include "app/router/routes.h"
#include "features/dashboard/dashboard_page.h"

namespace vorlek::features {

std::vector<app::RouteDef> dashboardRoutes()
{
    return {
        app::RouteDef{app::routes::home, QStringLiteral("/home"), true, false, app::pageWithContext<DashboardPage>()},
    };
}

}  // namespace vorlek::features
