#pragma once

#include "engine/plugin_registrar.h"

namespace vorlek::plugins {

// The operating system's user verification (polkit on Linux, Windows Hello on Windows).
void registerUserVerificationPlugin(engine::PluginRegistrar &registrar);

}  // namespace vorlek::plugins
