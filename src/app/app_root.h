#pragma once

#include "engine/engine_host.h"

#include <QWidget>

#include <memory>

namespace vorlek::app {

// The application's root widget, hosted in the runner's window.
std::unique_ptr<QWidget> createAppRoot(engine::EngineHost &host);

}  // namespace vorlek::app
