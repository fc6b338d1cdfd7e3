/*
 * Creates a top-level window and brings its messages back to the C++ object that owns it. Open
 * registers the shared window class and passes this to CreateWindowExW; WindowProcedure stores
 * that pointer in the window at WM_NCCREATE and sends later messages to HandleMessage. Closing by
 * Close and closing by the user meet in WM_DESTROY, where OnClosing runs and the handles are
 * cleared. A count of living objects decides when the class is unregistered.
 */
#include "runner/windows/win32_window.h"

#include "engine/engine_api.h"
#include "runner/windows/title_bar_theme.h"

#include <utility>

namespace vorlek::runner {

namespace {

// Process-wide, used on the main thread only: the class stays registered while any window
// object lives.
int liveWindowObjects = 0;

// Remembers whether the window class is registered, so that Open can call Register each time
// without registering the same name twice.
class WindowClassRegistrar {
public:
    static WindowClassRegistrar &Instance()
    {
        static WindowClassRegistrar registrar;
        return registrar;
    }

    void Register()
    {
        if (_registered) {
            return;
        }
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = Win32Window::WindowProcedure;
        windowClass.cbClsExtra = 0;
        windowClass.cbWndExtra = 0;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(appIconResource));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = nullptr;
        windowClass.lpszMenuName = nullptr;
        windowClass.lpszClassName = windowClassName;
        RegisterClassW(&windowClass);
        _registered = true;
    }

    void Unregister()
    {
        // Fails while a window of the class still exists; the flag then stays true, so a later
        // Close can try again.
        if (_registered && UnregisterClassW(windowClassName, nullptr)) {
            _registered = false;
        }
    }

private:
    bool _registered = false;
};

// At 144 DPI the scale is 1.5, so 15 logical units give 22.5 and become 22.
int Scaled(unsigned logical, double scale)
{
    // Truncated toward zero, as the window's position and size always were.
    return static_cast<int>(logical * scale);
}

// Older systems lack it; the window then goes on without scaled non-client parts.
void EnableNonClientDpiScalingWhereAvailable(HWND window)
{
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (user32 == nullptr) {
        return;
    }
    using EnableNonClientDpiScaling = BOOL(WINAPI *)(HWND);
    // Looked up at run time, because a direct import would keep the program from starting on a
    // system without the function.
    const auto enable =
        reinterpret_cast<EnableNonClientDpiScaling>(reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable != nullptr) {
        enable(window);
    }
    FreeLibrary(user32);
}

}  // namespace

Win32Window::Win32Window()
{
    ++liveWindowObjects;
}

Win32Window::~Win32Window()
{
    // Counted down before Close, so that the last object finds zero there and unregisters the
    // class. The derived part is already gone: virtual calls from here reach this class's own
    // OnClosing, so a derived class that needs its override must call Close in its own destructor.
    --liveWindowObjects;
    Close();
}

bool Win32Window::Open(const std::wstring &title, WindowPoint origin, WindowSize size)
{
    Close();
    WindowClassRegistrar::Instance().Register();

    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    const HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const double scale = vorlek_monitor_dpi(monitor) / 96.0;

    const HWND window = CreateWindowExW(0, windowClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                                        Scaled(origin.x, scale), Scaled(origin.y, scale), Scaled(size.width, scale),
                                        Scaled(size.height, scale), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr) {
        return false;
    }
    ApplyTitleBarTheme(window);
    // A false from OnCreated leaves the window in place; it goes with Close, the next Open or the
    // destructor.
    return OnCreated();
}

void Win32Window::Close()
{
    if (_window != nullptr) {
        // WM_DESTROY finds the handle already cleared and closes there: OnClosing runs once
        // for this window.
        DestroyWindow(std::exchange(_window, nullptr));
    } else {
        // Reached from WM_DESTROY, and also when no window was open, so an override of OnClosing
        // must cope with having nothing to release.
        OnClosing();
        // The child went with its parent; a stale handle could name some other window later.
        _content = nullptr;
    }
    // Again once DestroyWindow has returned: while WM_DESTROY runs the window still exists,
    // and a class with a window cannot be unregistered.
    if (liveWindowObjects == 0) {
        WindowClassRegistrar::Instance().Unregister();
    }
}

bool Win32Window::ShowNormal()
{
    return ShowWindow(_window, SW_SHOWNORMAL) != 0;
}

void Win32Window::SetContent(HWND content)
{
    _content = content;
    SetParent(content, _window);
    FillClientArea();
    SetFocus(content);
}

RECT Win32Window::ClientArea() const
{
    RECT area{};
    GetClientRect(_window, &area);
    return area;
}

void Win32Window::FillClientArea() const
{
    const RECT area = ClientArea();
    MoveWindow(_content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

bool Win32Window::OnCreated()
{
    return true;
}

void Win32Window::OnClosing() {}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        const auto *creation = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableNonClientDpiScalingWhereAvailable(window);
        // Set before CreateWindowExW returns, so that messages sent during creation already find
        // the handle.
        self->_window = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) {
        return self->HandleMessage(window, message, wparam, lparam);
    }
    // Messages that come before WM_NCCREATE have no object yet.
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // When the user closes the window the handle is still set here; left so, Close would call
        // DestroyWindow on a window already going.
        _window = nullptr;
        Close();
        if (_quitOnClose) {
            PostQuitMessage(0);
        }
        return 0;
    case WM_DPICHANGED: {
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (_content != nullptr) {
            FillClientArea();
        }
        return 0;
    case WM_ACTIVATE:
        if (_content != nullptr) {
            SetFocus(_content);
        }
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplyTitleBarTheme(window);
        return 0;
    default:
        // The message's own handle: messages that follow WM_DESTROY still need one.
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace vorlek::runner
