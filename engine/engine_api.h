#pragma once

// The engine's C interface, as the Windows runner uses it. Plain C types only, so that code
// built without Qt (the Win32 window and start-up) can include it.

#include <stdbool.h>
#include <stdint.h>

#if defined(VORLEK_ENGINE_STATIC)
#define VORLEK_ENGINE_API
#elif defined(_WIN32) && defined(VORLEK_ENGINE_BUILD)
#define VORLEK_ENGINE_API __declspec(dllexport)
#elif defined(_WIN32)
#define VORLEK_ENGINE_API __declspec(dllimport)
#else
#define VORLEK_ENGINE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// What the engine runs. Paths are UTF-8 and relative to the executable's folder (or absolute).
typedef struct VorlekEngineProject {
    const char *assetsPath;
    const char *icuDataPath;
    const char *appLibraryPath;
    int entryArgumentCount;
    const char *const *entryArguments;
} VorlekEngineProject;

typedef struct VorlekViewController VorlekViewController;
typedef struct VorlekEngineRef VorlekEngineRef;
typedef struct VorlekView VorlekView;
typedef struct VorlekPluginRegistrar VorlekPluginRegistrar;

// Creates and starts the engine on the project with a view of the given size in physical
// pixels. Null when the engine or its view cannot be made; nothing is left behind then.
VORLEK_ENGINE_API VorlekViewController *vorlek_view_controller_create(int width, int height,
                                                                      const VorlekEngineProject *project);
// Destroys the view, then the engine.
VORLEK_ENGINE_API void vorlek_view_controller_destroy(VorlekViewController *controller);
VORLEK_ENGINE_API VorlekEngineRef *vorlek_view_controller_engine(VorlekViewController *controller);
VORLEK_ENGINE_API VorlekView *vorlek_view_controller_view(VorlekViewController *controller);
VORLEK_ENGINE_API void vorlek_view_controller_force_redraw(VorlekViewController *controller);
// Offers a message of the top-level window to the engine: true, with *result set, when the
// engine answered it.
VORLEK_ENGINE_API bool vorlek_view_controller_handle_message(VorlekViewController *controller, void *window,
                                                             unsigned message, uintptr_t wparam, intptr_t lparam,
                                                             intptr_t *result);

// The view's native window: an HWND on Windows, an X11 window id on Linux.
VORLEK_ENGINE_API void *vorlek_view_native_window(VorlekView *view);

VORLEK_ENGINE_API void vorlek_engine_reload_system_fonts(VorlekEngineRef *engine);
// Calls `callback` once, after the engine's next frame is drawn.
VORLEK_ENGINE_API void vorlek_engine_set_next_frame_callback(VorlekEngineRef *engine, void (*callback)(void *),
                                                             void *userData);
// The registrar of one plug-in, owned by the engine.
VORLEK_ENGINE_API VorlekPluginRegistrar *vorlek_engine_plugin_registrar(VorlekEngineRef *engine,
                                                                        const char *pluginName);

// The DPI of a monitor (an HMONITOR); 96 where nothing better is known.
VORLEK_ENGINE_API unsigned vorlek_monitor_dpi(void *monitor);
// After the process's standard streams were reopened (a console was attached).
VORLEK_ENGINE_API void vorlek_resync_output_streams(void);

#ifdef __cplusplus
}
#endif
