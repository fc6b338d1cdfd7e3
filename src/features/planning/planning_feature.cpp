#include "features/planning/planning_feature.h"

#include "features/planning/planning_page.h"

namespace vorlek::features {

Feature planningFeature()
{
    return {
        .routes = {app::RouteDef{planningRoute, QStringLiteral("/planning"), true, false, app::pageWithContext<PlanningPage>()}},
        // In the bar it takes the accounts' place while goals or the budget are on.
        .navigation = {{.route = planningRoute, .label = QStringLiteral("Planejamento"), .icon = ui::glyphs::flag,
                        .selectedIcon = ui::glyphs::flag.filled(), .module = app::ShellModule::planning, .barOrder = 3,
                        .railOrder = 5}},
    };
}

}  // namespace vorlek::features
