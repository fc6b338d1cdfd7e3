/*
 * Describes the reports feature as one route, at /reports, and one navigation entry; both use the
 * same route id, which ties the entry to its page.
 */
#include "features/reports/reports_feature.h"

#include "features/reports/reports_page.h"

namespace vorlek::features {

Feature reportsFeature()
{
    return {
        .routes = {app::RouteDef{reportsRoute, QStringLiteral("/reports"), true, false, app::pageWithContext<ReportsPage>()}},
        .navigation = {{.route = reportsRoute, .label = QStringLiteral("Relatórios"), .icon = ui::glyphs::insights,
                        .selectedIcon = ui::glyphs::insights.filled(), .railOrder = 6, .more = app::MorePlace{.order = 1}}},
    };
}

}  // namespace vorlek::features
