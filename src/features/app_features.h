#pragma once

#include "app/app_root.h"

namespace vorlek::features {

// Every feature's pages and the services the features build over the run's own, for the root.
app::AppFeatures appFeatures();

}  // namespace vorlek::features
