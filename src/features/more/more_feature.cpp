/*
 * Declares the menu page as one feature; the shared route id ties its navigation entry to the
 * route that opens it.
 */
#include "features/more/more_feature.h"

#include "features/more/more_page.h"

namespace vorlek::features {

Feature moreFeature()
{
    return {
        .routes = {app::RouteDef{moreRoute, QStringLiteral("/more"), true, false, app::pageWithContext<MorePage>()}},
        .navigation = {{.route = moreRoute, .label = QStringLiteral("Mais"), .icon = ui::glyphs::menu,
                        .selectedIcon = ui::glyphs::menuOpen.filled(), .barOrder = 4, .barHoldsTheRest = true}},
    };
}

}  // namespace vorlek::features
