#pragma once

#include "engine/plugin_registrar.h"

namespace vorlek::plugins {

// The application reads and writes its protected store through direct calls; this half is
// registered so that the channel exists, and refuses every method.
void registerSecureStorePlugin(engine::PluginRegistrar &registrar);

}  // namespace vorlek::plugins
