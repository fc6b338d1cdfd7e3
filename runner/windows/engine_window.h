#pragma once

#include "engine/engine_api.h"
#include "runner/windows/engine_project.h"
#include "runner/windows/win32_window.h"

#include <memory>

namespace vorlek::runner {

struct ViewControllerDeleter {
    void operator()(VorlekViewController *controller) const { vorlek_view_controller_destroy(controller); }
};
using ViewControllerPointer = std::unique_ptr<VorlekViewController, ViewControllerDeleter>;

// The top-level window hosting the engine's view: the engine starts when the window exists,
// and the window shows once the engine has drawn its first frame.
class EngineWindow final : public Win32Window {
public:
    explicit EngineWindow(EngineProject project);
    ~EngineWindow() override;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool OnCreated() override;
    void OnClosing() override;

private:
    ViewControllerPointer CreateViewController(int width, int height) const;

    const EngineProject _project;
    ViewControllerPointer _controller;
};

}  // namespace vorlek::runner
