/*
 * Supplies a single route entry whose builder ignores the context and the match and makes a new
 * LoadingPage each time.
 */
#include "app/pages/frame_routes.h"

#include "app/pages/loading_page.h"
#include "app/router/routes.h"

namespace vorlek::app {

std::vector<RouteDef> frameRoutes()
{
    return {
        RouteDef{routes::loading, QString::fromLatin1(loadingLocation), false, true,
                 [](AppContext &, const RouteMatch &) { return std::make_unique<LoadingPage>(); }},
    };
}

}  // namespace vorlek::app
