#pragma once

#include "app/app_root.h"
#include "app/router/route_table.h"

#include <vector>

namespace vorlek::features {

// The pages of every feature, as each feature registers them; the root adds the frame's own.
std::vector<app::RouteDef> featureRoutes();

// What the shell's own buttons open.
app::ShellActions shellActions();

}  // namespace vorlek::features
