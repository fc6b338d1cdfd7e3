/*
 * Registers the home route with its page, plus a navigation entry for that same route, at order 0
 * in both bar and rail, filled when selected.
 */
#include "features/dashboard/dashboard_feature.h"

#include "features/dashboard/dashboard_page.h"

namespace vorlek::features {

Feature dashboardFeature()
{
    return {
        .routes = {app::RouteDef{homeRoute, QStringLiteral("/home"), true, false, app::pageWithContext<DashboardPage>()}},
        .navigation = {{.route = homeRoute, .label = QStringLiteral("Início"), .icon = ui::glyphs::home,
                        .selectedIcon = ui::glyphs::home.filled(), .barOrder = 0, .railOrder = 0}},
    };
}

}  // namespace vorlek::features
