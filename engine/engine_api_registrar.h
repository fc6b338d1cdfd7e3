#pragma once

#include "engine/engine_api.h"
#include "engine/export.h"
#include "engine/plugin_registrar.h"

namespace vorlek::engine {

// The registrar behind a handle given out by vorlek_engine_plugin_registrar.
VORLEK_ENGINE_EXPORT PluginRegistrar &registrarOf(VorlekPluginRegistrar *registrar);

}  // namespace vorlek::engine
