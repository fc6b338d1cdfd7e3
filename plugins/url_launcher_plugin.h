#pragma once

#include "engine/plugin_registrar.h"

#include <QUrl>

#include <functional>

namespace vorlek::plugins {

inline constexpr char launchUrlMethod[] = "launch";

// Opens web addresses in the desktop's browser. Only http and https are ever opened, so a
// stored or downloaded text can never start a local program.
using UrlOpener = std::function<bool(const QUrl &)>;
void registerUrlLauncherPlugin(engine::PluginRegistrar &registrar, UrlOpener opener = {});

}  // namespace vorlek::plugins
