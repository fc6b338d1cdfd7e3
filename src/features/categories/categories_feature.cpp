/*
 * Joins the categories page to the app: the route and the navigation entry share one route id, so
 * choosing the entry leads to the path that builds CategoriesPage.
 */
#include "features/categories/categories_feature.h"

#include "features/categories/categories_page.h"

namespace vorlek::features {

Feature categoriesFeature()
{
    return {
        .routes = {app::RouteDef{categoriesRoute, QStringLiteral("/categories"), true, false,
                                 app::pageWithContext<CategoriesPage>()}},
        .navigation = {{.route = categoriesRoute, .label = QStringLiteral("Categorias"), .icon = ui::glyphs::category,
                        .selectedIcon = ui::glyphs::category.filled(), .railOrder = 7, .more = app::MorePlace{.order = 4}}},
    };
}

}  // namespace vorlek::features
