#pragma once

class QWidget;

namespace vorlek::engine {
class EngineHost;
}

// The one entry the application library exports. It returns the application's root widget,
// owned by the caller, or null when the application cannot start.
extern "C" {
using VorlekAppEntry = QWidget *(*)(vorlek::engine::EngineHost *host);
}

namespace vorlek::engine {
inline constexpr char appEntrySymbol[] = "vorlek_app_main";
inline constexpr char appLibraryBaseName[] = "app";
}  // namespace vorlek::engine
