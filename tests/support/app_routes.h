#pragma once

#include "app/pages/frame_routes.h"
#include "app/router/route_table.h"
#include "app/shell/shell_destinations.h"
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

// The route table with the navigation entries the features declare, as the shell and the more
// menu of the application list them.
inline app::ShellNavigation appNavigation()
{
    static const std::vector<app::NavigationEntry> entries = features::featureNavigation();
    return {appRoutes(), entries};
}

}  // namespace vorlek::test
