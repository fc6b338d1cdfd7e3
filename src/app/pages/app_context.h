#pragma once

#include "app/providers/provider_container.h"
#include "app/router/router.h"

namespace vorlek::app {

// What every page and form reaches the running application through: the provider container of
// the run and the router.
struct AppContext {
    ProviderContainer &container;
    Router &router;
};

}  // namespace vorlek::app
