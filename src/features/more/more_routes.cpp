/*
 * Supplies the route table with a single row that opens the menu page at "/more".
 */
#include "features/more/more_routes.h"

#include "app/router/routes.h"
#include "features/more/more_page.h"

namespace vorlek::features {

std::vector<app::RouteDef> moreRoutes()
{
    return {
        app::RouteDef{app::routes::more, QStringLiteral("/more"), true, false, app::pageWithContext<MorePage>()},
    };
}

}  // namespace vorlek::features
