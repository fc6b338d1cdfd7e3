#pragma once

#include "engine/engine_api.h"

namespace vorlek::runner {

// Secure store, user verification (Windows Hello), URL opening: in this order.
void RegisterNativePlugins(VorlekEngineRef *engine);

}  // namespace vorlek::runner
