#pragma once

#include "app/pages/frame_routes.h"
#include "app/router/route_table.h"
#include "features/feature_routes.h"

namespace vorlek::test {

// The route table the application runs with, for tests that build the shell or its destinations.
inline const app::RouteTable &appRoutes()
{
    static const app::RouteTable table = [] {
        app::RouteTable routes(app::frameRoutes());
        routes.add(features::featureRoutes());
        return routes;
    }();
    return table;
}

}  // namespace vorlek::test
