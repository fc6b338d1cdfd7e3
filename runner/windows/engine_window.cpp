#include "runner/windows/engine_window.h"

#include "runner/windows/native_plugins.h"

#include <utility>

namespace vorlek::runner {

EngineWindow::EngineWindow(EngineProject project) : _project(std::move(project)) {}

EngineWindow::~EngineWindow()
{
    // The engine and its view go before the window they live in.
    _controller.reset();
}

ViewControllerPointer EngineWindow::CreateViewController(int width, int height) const
{
    std::vector<const char *> arguments;
    arguments.reserve(_project.entryArguments.size());
    for (const std::string &argument : _project.entryArguments) {
        arguments.push_back(argument.c_str());
    }
    const VorlekEngineProject description{_project.assetsPath.c_str(), _project.icuDataPath.c_str(),
                                          _project.appLibraryPath.c_str(), static_cast<int>(arguments.size()),
                                          arguments.data()};
    return ViewControllerPointer(vorlek_view_controller_create(width, height, &description));
}

bool EngineWindow::OnCreated()
{
    if (!Win32Window::OnCreated()) {
        return false;
    }
    const RECT area = ClientArea();
    // Replacing the controller releases an earlier one.
    _controller = CreateViewController(area.right - area.left, area.bottom - area.top);
    VorlekEngineRef *engine = vorlek_view_controller_engine(_controller.get());
    VorlekView *view = vorlek_view_controller_view(_controller.get());
    if (engine == nullptr || view == nullptr) {
        return false;
    }
    RegisterNativePlugins(engine);
    SetContent(static_cast<HWND>(vorlek_view_native_window(view)));
    // Created hidden, the window shows with the engine's first frame; the forced redraw makes
    // sure a frame follows even if one was drawn before the callback was set.
    vorlek_engine_set_next_frame_callback(
        engine, [](void *window) { static_cast<EngineWindow *>(window)->ShowNormal(); }, this);
    vorlek_view_controller_force_redraw(_controller.get());
    return true;
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (_controller) {
        intptr_t result = 0;
        if (vorlek_view_controller_handle_message(_controller.get(), window, message, wparam, lparam, &result)) {
            return result;
        }
    }
    if (message == WM_FONTCHANGE) {
        if (VorlekEngineRef *engine = vorlek_view_controller_engine(_controller.get())) {
            vorlek_engine_reload_system_fonts(engine);
        }
    }
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

void EngineWindow::OnClosing()
{
    _controller.reset();
}

}  // namespace vorlek::runner
