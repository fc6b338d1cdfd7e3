#include "runner/windows/command_line.h"
#include "runner/windows/debug_console.h"
#include "runner/windows/engine_window.h"

#include <windows.h>
#include <objbase.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    // Started from a console: write to it. Under a debugger without one: open our own.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
        vorlek::runner::AttachDebugConsole();
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    auto project = vorlek::runner::EngineProject::InFolder("data");
    // The application receives them and has no use for them yet.
    project.entryArguments = vorlek::runner::ReadCommandLineArguments();

    vorlek::runner::EngineWindow window(std::move(project));
    if (!window.Open(L"Vorlek", {10, 10}, {1280, 720})) {
        return 1;
    }
    window.SetQuitOnClose(true);

    MSG message;
    // -1 (an error) ends the loop as well as WM_QUIT does.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CoUninitialize();
    return 0;
}
