/*
 * Registers a single route, at /planning, whose page is a PlanningPage built from the app context.
 */
#include "features/planning/planning_routes.h"

#include "app/router/routes.h"
#include "features/planning/planning_page.h"

namespace vorlek::features {

std::vector<app::RouteDef> planningRoutes()
{
    return {
        app::RouteDef{app::routes::planning, QStringLiteral("/planning"), true, false, app::pageWithContext<PlanningPage>()},
    };
}

}  // namespace vorlek::features
