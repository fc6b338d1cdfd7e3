/*
 * Supplies the route table with the categories path, whose page is built with the app context when
 * the route needs it.
 */
#include "features/categories/categories_routes.h"

#include "app/router/routes.h"
#include "features/categories/categories_page.h"

namespace vorlek::features {

std::vector<app::RouteDef> categoriesRoutes()
{
    return {
        app::RouteDef{app::routes::categories, QStringLiteral("/categories"), true, false, app::pageWithContext<CategoriesPage>()},
    };
}

}  // namespace vorlek::features
