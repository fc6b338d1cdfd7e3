#pragma once

#include "engine/engine.h"

namespace vorlek::runner {

// Secure store, user verification, URL opening: in this order.
void registerNativePlugins(engine::Engine &engine);

}  // namespace vorlek::runner
