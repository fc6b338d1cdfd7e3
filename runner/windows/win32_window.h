#pragma once

#include <windows.h>

#include <string>

namespace vorlek::runner {

struct WindowPoint {
    unsigned x;
    unsigned y;
};

struct WindowSize {
    unsigned width;
    unsigned height;
};

// The program's top-level window: scaled by the DPI of the monitor it opens on, hosting one
// child window (the engine's view) that always fills the client area and has the focus, with
// a title bar dark or light as the user's Windows setting says. Built without Qt.
class Win32Window {
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window hidden; origin and size are in logical units. True when the window
    // exists and OnCreated succeeded. An earlier window of this object goes away first.
    bool Open(const std::wstring &title, WindowPoint origin, WindowSize size);
    void Close();
    // True when the window was visible before.
    bool ShowNormal();
    void SetContent(HWND content);
    RECT ClientArea() const;
    void SetQuitOnClose(bool quitOnClose) { _quitOnClose = quitOnClose; }

    HWND Handle() const { return _window; }
    HWND Content() const { return _content; }

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool OnCreated();
    // Runs once each time the window goes, before its handle is cleared.
    virtual void OnClosing();

private:
    void FillClientArea() const;

    bool _quitOnClose = false;
    HWND _window = nullptr;
    HWND _content = nullptr;
};

// The registered name of the window class.
inline constexpr wchar_t windowClassName[] = L"RUNNER_WIN32_WINDOW";
// The icon group of the executable, also the window class's icon.
inline constexpr int appIconResource = 101;

}  // namespace vorlek::runner
