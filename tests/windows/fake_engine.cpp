// Stands in for the engine's C interface, the plug-ins' registration and DWM's title-bar
// attribute, so that the window code runs without the Qt engine and records what it asked.
#include "fake_engine.h"

#include "engine/engine_api.h"
#include "plugins/plugin_registration.h"
#include "runner/windows/title_bar_theme.h"

#include <deque>

struct VorlekViewController {
    int unused;
};
struct VorlekEngineRef {
    int unused;
};
struct VorlekView {
    int unused;
};
struct VorlekPluginRegistrar {
    std::string name;
};

namespace vorlek::test {

namespace {
VorlekViewController controller;
VorlekEngineRef engine;
VorlekView view;
// A deque, because push_back leaves references to earlier elements valid: registrar pointers
// already handed out survive later registrations. A vector could move them.
std::deque<VorlekPluginRegistrar> registrars;
HWND parking = nullptr;

HWND makeView()
{
    // Created on the first call and kept for later ones. A WS_CHILD window can't be created
    // without a parent, so the view waits here until the window under test takes it over.
    if (parking == nullptr) {
        parking = CreateWindowExW(0, L"STATIC", L"parking", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    }
    return CreateWindowExW(0, L"STATIC", L"view", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parking, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}
}  // namespace

FakeEngine &fakeEngine()
{
    static FakeEngine state;
    return state;
}

void resetFakeEngine()
{
    // Puts back the default answers and empties the records. Windows made earlier and the
    // registrars live outside this state and stay as they are.
    fakeEngine() = FakeEngine{};
}

}  // namespace vorlek::test

using vorlek::test::fakeEngine;

extern "C" {

VorlekViewController *vorlek_view_controller_create(int width, int height, const VorlekEngineProject *project)
{
    // The call, size and arguments are recorded before the failure branch, so a test that sets
    // failCreation still sees "create". A failed creation makes no view and leaves
    // controllersAlive alone.
    auto &fake = fakeEngine();
    fake.events.push_back("create");
    fake.createdWidth = width;
    fake.createdHeight = height;
    fake.entryArguments.assign(project->entryArguments, project->entryArguments + project->entryArgumentCount);
    if (fake.failCreation) {
        return nullptr;
    }
    ++fake.controllersAlive;
    fake.view = vorlek::test::makeView();
    return &vorlek::test::controller;
}

void vorlek_view_controller_destroy(VorlekViewController *controller)
{
    // Destroying null leaves no trace, so a "destroy" event stands for a controller that was
    // really given back.
    if (controller != nullptr) {
        --fakeEngine().controllersAlive;
        fakeEngine().events.push_back("destroy");
    }
}

VorlekEngineRef *vorlek_view_controller_engine(VorlekViewController *controller)
{
    return controller == nullptr ? nullptr : &vorlek::test::engine;
}

VorlekView *vorlek_view_controller_view(VorlekViewController *controller)
{
    return controller == nullptr ? nullptr : &vorlek::test::view;
}

void vorlek_view_controller_force_redraw(VorlekViewController *)
{
    fakeEngine().events.push_back("redraw");
}

bool vorlek_view_controller_handle_message(VorlekViewController *, void *, unsigned message, uintptr_t, intptr_t,
                                           intptr_t *result)
{
    // answeredMessage is 0 by default, which means that nothing is answered. Without the first
    // test, a message numbered 0 would match that default.
    if (message != 0 && message == fakeEngine().answeredMessage) {
        *result = 42;
        return true;
    }
    return false;
}

void *vorlek_view_native_window(VorlekView *)
{
    return fakeEngine().view;
}

void vorlek_engine_reload_system_fonts(VorlekEngineRef *)
{
    ++fakeEngine().fontReloads;
}

void vorlek_engine_set_next_frame_callback(VorlekEngineRef *, void (*callback)(void *), void *userData)
{
    fakeEngine().events.push_back("next-frame");
    // The callback is only stored. No frame is ever drawn here, so a test plays the first frame by
    // calling nextFrame with nextFrameData.
    fakeEngine().nextFrame = callback;
    fakeEngine().nextFrameData = userData;
}

VorlekPluginRegistrar *vorlek_engine_plugin_registrar(VorlekEngineRef *, const char *pluginName)
{
    // The name is copied into the registrar, and the register functions below append it to their
    // event. That shows which channel name each plug-in got.
    vorlek::test::registrars.push_back({pluginName});
    return &vorlek::test::registrars.back();
}

unsigned vorlek_monitor_dpi(void *)
{
    return fakeEngine().monitorDpi;
}

void vorlek_resync_output_streams(void) {}

void vorlek_register_secure_store_plugin(VorlekPluginRegistrar *registrar)
{
    fakeEngine().events.push_back("secure-store:" + registrar->name);
}

void vorlek_register_user_verification_plugin(VorlekPluginRegistrar *registrar)
{
    fakeEngine().events.push_back("user-verification:" + registrar->name);
}

void vorlek_register_url_launcher_plugin(VorlekPluginRegistrar *registrar)
{
    fakeEngine().events.push_back("url-launcher:" + registrar->name);
}

}  // extern "C"

namespace vorlek::runner {

void SetImmersiveDarkMode(HWND window, bool dark)
{
    fakeEngine().darkModeCalls.emplace_back(window, dark);
}

}  // namespace vorlek::runner
