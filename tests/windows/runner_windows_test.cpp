// The Windows half of the runner: the base window, the engine window over a fake engine, the
// command line and the executable's resources. Runs under Wine in CI.
#include "check.h"
#include "fake_engine.h"

#include "platform/windows/dpapi_blob.h"
#include "runner/windows/command_line.h"
#include "runner/windows/engine_window.h"
#include "runner/windows/win32_window.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vorlek;
using runner::Win32Window;
using test::fakeEngine;

namespace vorlek::test {
// One count for the whole program: every CHECK adds to it through record, and main reads it before
// and after each test.
Tally &tally()
{
    static Tally counts;
    return counts;
}
}  // namespace vorlek::test

namespace {

// Counts how often the window went, as a subclass sees it.
class CountingWindow final : public Win32Window {
public:
    int closings = 0;

protected:
    // Counts calls of the hook, not windows destroyed: Open runs it too, even when no window is
    // open yet.
    void OnClosing() override { ++closings; }
};

RECT windowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

bool classRegistered()
{
    // Looks the class up under this module's handle, so it tells whether the window class is
    // registered at this moment, whichever object registered it.
    WNDCLASSW found{};
    return GetClassInfoW(GetModuleHandleW(nullptr), runner::windowClassName, &found) != 0;
}

// Empties the thread's message queue and counts the quit messages on the way. Other messages are
// dispatched, so windows still get them. Removing WM_QUIT means that a second call starts from
// zero.
int pendingQuitMessages()
{
    int quits = 0;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ++quits;
        } else {
            DispatchMessageW(&message);
        }
    }
    return quits;
}

HWND makeChild()
{
    // The holder is made once and shared by later calls, because a WS_CHILD window needs a parent
    // from the start. SetContent is expected to give the child its real parent.
    static HWND holder = CreateWindowExW(0, L"STATIC", L"holder", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
    return CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, holder, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

bool coversClientArea(HWND child, const Win32Window &window)
{
    // A client rectangle starts at 0,0, so right and bottom are the child's width and height. They
    // are compared with the width and height of the window's client area, together with the
    // parent; the child's position is not checked.
    RECT childRect{};
    GetClientRect(child, &childRect);
    const RECT area = window.ClientArea();
    return GetParent(child) == window.Handle() && childRect.right == area.right - area.left
        && childRect.bottom == area.bottom - area.top;
}

void creationIsScaledByTheMonitorDpiAndHidden()
{
    struct Case {
        unsigned dpi;
        RECT expected;
    };
    // 120 DPI gives 12.5 and 1600 × 900: the half pixel is cut, not rounded.
    for (const Case &c : {Case{96, {10, 10, 1290, 730}}, Case{144, {15, 15, 1935, 1095}}, Case{120, {12, 12, 1612, 912}}}) {
        test::resetFakeEngine();
        // Must follow the reset, which puts the DPI back to 96, and precede Open, which reads it.
        fakeEngine().monitorDpi = c.dpi;
        Win32Window window;
        CHECK(window.Open(L"Vorlek", {10, 10}, {1280, 720}));
        const RECT rect = windowRect(window.Handle());
        // Position and size are both scaled by dpi / 96. At 144 the factor is 1.5: 10 becomes 15,
        // 1280 × 720 becomes 1920 × 1080, and the right and bottom edges land on 15 + 1920 = 1935
        // and 15 + 1080 = 1095.
        CHECK(rect.left == c.expected.left && rect.top == c.expected.top);
        CHECK(rect.right == c.expected.right && rect.bottom == c.expected.bottom);
        CHECK(!IsWindowVisible(window.Handle()));
        // The result tells whether the window was visible before the call: false for the hidden
        // window, true the second time.
        CHECK(!window.ShowNormal());
        CHECK(window.ShowNormal());
    }
}

void contentFillsTheClientAreaAndHoldsTheFocus()
{
    test::resetFakeEngine();
    Win32Window window;
    CHECK(window.Open(L"Vorlek", {10, 10}, {640, 480}));
    window.ShowNormal();
    const HWND child = makeChild();
    window.SetContent(child);
    CHECK(coversClientArea(child, window));
    CHECK(GetFocus() == child);

    // SWP_NOMOVE makes the two zeros meaningless, so only the size changes. The window procedure
    // gets the size message before SetWindowPos returns, so the child can be checked without
    // pumping messages.
    SetWindowPos(window.Handle(), nullptr, 0, 0, 900, 700, SWP_NOZORDER | SWP_NOMOVE);
    CHECK(coversClientArea(child, window));

    // Takes the focus away first; otherwise the last check would pass on the focus left over from
    // SetContent.
    SetFocus(nullptr);
    SendMessageW(window.Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    CHECK(GetFocus() == child);
}

void aDpiChangeTakesTheSuggestedRectangle()
{
    test::resetFakeEngine();
    Win32Window window;
    CHECK(window.Open(L"Vorlek", {10, 10}, {640, 480}));
    RECT suggested{30, 40, 1030, 840};
    // WM_DPICHANGED carries the new DPI in both halves of wParam and a pointer to the proposed
    // rectangle in lParam. SendMessageW returns only after the message is handled, so pointing at
    // a local is fine. The window must take the 1000 × 800 rectangle exactly, with no scaling of
    // its own.
    SendMessageW(window.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    const RECT rect = windowRect(window.Handle());
    CHECK(rect.left == 30 && rect.top == 40 && rect.right == 1030 && rect.bottom == 840);
}

// Points the current user's registry at a scratch key for as long as it lives.
class ScratchUserRegistry {
public:
    ScratchUserRegistry()
    {
        // The scratch key has to be opened while HKEY_CURRENT_USER still means the real one. After
        // the override, each path under HKEY_CURRENT_USER in this process resolves inside the
        // scratch key, so the tests neither read nor change the user's own theme setting.
        RegCreateKeyExW(HKEY_CURRENT_USER, scratchPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &_scratch, nullptr);
        RegOverridePredefKey(HKEY_CURRENT_USER, _scratch);
    }
    ~ScratchUserRegistry()
    {
        // The override is lifted first, because scratchPath must be looked up in the real registry
        // to be deleted. While it held, the same path would be sought inside the scratch key
        // itself.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegCloseKey(_scratch);
        RegDeleteTreeW(HKEY_CURRENT_USER, scratchPath);
    }
    // The object owns a key handle and an override that holds for the whole process. A copy would
    // undo both a second time.
    ScratchUserRegistry(const ScratchUserRegistry &) = delete;
    ScratchUserRegistry &operator=(const ScratchUserRegistry &) = delete;

    // Takes the registry type and raw bytes so that a test can also store a value of the wrong
    // type. Opens the key through HKEY_CURRENT_USER, which is the scratch key while this object
    // lives.
    void setLightTheme(DWORD type, const void *data, DWORD size)
    {
        HKEY personalize = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                        nullptr, 0, KEY_ALL_ACCESS, nullptr, &personalize, nullptr);
        RegSetValueExW(personalize, L"AppsUseLightTheme", 0, type, static_cast<const BYTE *>(data), size);
        RegCloseKey(personalize);
    }
    void setLightTheme(DWORD value) { setLightTheme(REG_DWORD, &value, sizeof value); }

private:
    static constexpr wchar_t scratchPath[] = L"Software\\VorlekRunnerTests";
    HKEY _scratch = nullptr;
};

void titleBarFollowsTheRegistryValue()
{
    // No value means no attribute call at all, which is different from a call that asks for light.
    // Zero means dark, and any other number, such as 7, counts as light.
    struct Case {
        const char *name;
        bool present;
        DWORD value;
        bool expectCall;
        bool expectDark;
    };
    for (const Case &c : {Case{"absent", false, 0, false, false}, Case{"dark", true, 0, true, true},
                          Case{"light", true, 1, true, false}, Case{"other number", true, 7, true, false}}) {
        test::resetFakeEngine();
        // Declared before the window, so it is destroyed after it: the override still holds while
        // the window closes.
        ScratchUserRegistry registry;
        if (c.present) {
            registry.setLightTheme(c.value);
        }
        Win32Window window;
        window.Open(L"Vorlek", {10, 10}, {640, 480});
        const auto &calls = fakeEngine().darkModeCalls;
        // CHECK returns its condition, so a failure can also print which case it was. front() is
        // reached only once the size is known to be 1.
        if (!CHECK(calls.size() == (c.expectCall ? 1u : 0u))) {
            std::printf("  case %s\n", c.name);
        } else if (c.expectCall) {
            CHECK(calls.front().first == window.Handle() && calls.front().second == c.expectDark);
        }
    }

    // A text value is unreadable as the number it should be: nothing is set.
    {
        test::resetFakeEngine();
        ScratchUserRegistry registry;
        const wchar_t zero[] = L"0";
        // The text takes two wide characters with its terminator, 4 bytes, as many as a DWORD.
        // Only the registry type tells them apart, so a reader that checked the size alone would
        // accept it.
        registry.setLightTheme(REG_SZ, zero, sizeof zero);
        Win32Window window;
        window.Open(L"Vorlek", {10, 10}, {640, 480});
        CHECK(fakeEngine().darkModeCalls.empty());
    }

    // Switching the colour mode while running: dark, then back to light on the notification.
    test::resetFakeEngine();
    ScratchUserRegistry registry;
    registry.setLightTheme(0);
    Win32Window window;
    window.Open(L"Vorlek", {10, 10}, {640, 480});
    // Writing the value notifies nobody here, so the message on the next line is what makes the
    // window read it again. The first recorded call comes from Open, the second from the message.
    registry.setLightTheme(1);
    SendMessageW(window.Handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    const auto &calls = fakeEngine().darkModeCalls;
    CHECK(calls.size() == 2 && calls.at(0).second && !calls.at(1).second);
}

void openingTwiceReplacesTheWindowAndKeepsTheClass()
{
    // The inner block ends the window's life before the last check, which expects the class to be
    // gone with the last window.
    test::resetFakeEngine();
    {
        CountingWindow window;
        CHECK(window.Open(L"first", {10, 10}, {640, 480}));
        const HWND first = window.Handle();
        CHECK(window.Open(L"second", {10, 10}, {640, 480}));
        CHECK(!IsWindow(first));
        CHECK(IsWindow(window.Handle()) && window.Handle() != first);
        CHECK(window.closings == 2);  // once before each Open
        CHECK(classRegistered());

        // A second object keeps the class alive past the first one's close.
        {
            Win32Window other;
            CHECK(other.Open(L"other", {10, 10}, {640, 480}));
        }
        CHECK(classRegistered());
        CHECK(window.Open(L"third", {10, 10}, {640, 480}));
    }
    CHECK(!classRegistered());
}

void closingWithQuitOnClosePostsOneQuitMessage()
{
    test::resetFakeEngine();
    // Throws away what earlier tests left in the shared queue, so that the counts below belong to
    // this test.
    pendingQuitMessages();
    CountingWindow window;
    CHECK(window.Open(L"Vorlek", {10, 10}, {640, 480}));
    window.SetQuitOnClose(true);
    // Compared relative to this value, because Open has already run OnClosing once.
    const int closingsBefore = window.closings;
    SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
    CHECK(window.Handle() == nullptr);
    CHECK(window.closings == closingsBefore + 1);
    CHECK(pendingQuitMessages() == 1);

    // Closing by the program itself: the same single quit message.
    CHECK(window.Open(L"Vorlek", {10, 10}, {640, 480}));
    // The flag set before the first close still applies to the reopened window; it belongs to the
    // object and not to the handle.
    window.Close();
    CHECK(pendingQuitMessages() == 1);

    // Without the flag: none.
    Win32Window quiet;
    quiet.Open(L"Vorlek", {10, 10}, {640, 480});
    quiet.Close();
    CHECK(pendingQuitMessages() == 0);
}

runner::EngineProject projectWithArguments()
{
    auto project = runner::EngineProject::InFolder("data");
    // The first argument has letters outside ASCII, so the comparison in the engine test shows
    // that its UTF-8 bytes reach the engine unchanged.
    project.entryArguments = {"ação", "--x"};
    return project;
}

void engineWindowStartsTheEngineAndShowsWithTheFirstFrame()
{
    test::resetFakeEngine();
    fakeEngine().monitorDpi = 144;
    runner::EngineWindow window(projectWithArguments());
    CHECK(window.Open(L"Vorlek", {10, 10}, {1280, 720}));
    const RECT area = window.ClientArea();
    // The engine must be created with the client area's size in physical pixels, already scaled
    // for 144 DPI and without the frame, not with the 1280 × 720 passed to Open.
    CHECK(fakeEngine().createdWidth == area.right - area.left && fakeEngine().createdHeight == area.bottom - area.top);
    CHECK(fakeEngine().entryArguments == std::vector<std::string>({"ação", "--x"}));
    // The order matters as much as the content. Plug-ins are registered before a frame is asked
    // for, and the callback is set before the redraw, so the frame that the redraw causes can't
    // slip by unnoticed. The text after each colon is the name the registrar was asked for with.
    const std::vector<std::string> expected{"create",
                                            "secure-store:vorlek/secure_store",
                                            "user-verification:vorlek/user_verification",
                                            "url-launcher:vorlek/url_launcher",
                                            "next-frame",
                                            "redraw"};
    CHECK(fakeEngine().events == expected);
    CHECK(window.Content() == fakeEngine().view && GetParent(fakeEngine().view) == window.Handle());

    CHECK(!IsWindowVisible(window.Handle()));
    // Plays the engine's part: the window stays hidden until this callback runs, and only then may
    // it show, neither minimised nor maximised.
    fakeEngine().nextFrame(fakeEngine().nextFrameData);
    CHECK(IsWindowVisible(window.Handle()));
    CHECK(!IsIconic(window.Handle()) && !IsZoomed(window.Handle()));

    SendMessageW(window.Handle(), WM_FONTCHANGE, 0, 0);
    CHECK(fakeEngine().fontReloads == 1);

    // What the engine answers never reaches the base handling.
    fakeEngine().answeredMessage = WM_USER + 7;
    // 42 is the fake's answer. Getting it back shows that the engine's result is returned as it
    // is.
    CHECK(SendMessageW(window.Handle(), WM_USER + 7, 0, 0) == 42);

    SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
    CHECK(fakeEngine().controllersAlive == 0);
    CHECK(fakeEngine().events.back() == "destroy");
}

void engineWindowFailsWithoutAView()
{
    test::resetFakeEngine();
    // Set after the reset, which would clear it, and before Open, which creates the controller.
    fakeEngine().failCreation = true;
    runner::EngineWindow window(projectWithArguments());
    CHECK(!window.Open(L"Vorlek", {10, 10}, {1280, 720}));
    // Either outcome will do: no window left, or one that was never shown.
    CHECK(window.Handle() == nullptr || !IsWindowVisible(window.Handle()));
    // After a failed creation nothing more may be asked of the engine: no plug-ins, no frame
    // callback, no redraw and no destroy.
    CHECK(fakeEngine().events == std::vector<std::string>({"create"}));
}

void commandLineArrivesAsUtf8WithoutTheProgram()
{
    struct Case {
        const wchar_t *commandLine;
        std::vector<std::string> expected;
    };
    // The quoted program path contains a space and must still be dropped as one argument, while
    // "dois nomes" stays together without its quotes. The euro sign becomes three bytes. The last
    // character is a surrogate pair in UTF-16 and must come out as one four-byte sequence, not as
    // two of three bytes.
    const Case cases[] = {
        {L"vorlek.exe", {}},
        {L"\"C:\\Program Files\\Vorlek\\vorlek.exe\" a\u00e7\u00e3o \"dois nomes\" \u20ac\U0001F600",
         {"a\xc3\xa7\xc3\xa3o", "dois nomes", "\xe2\x82\xac\xf0\x9f\x98\x80"}},
    };
    for (const Case &c : cases) {
        CHECK(runner::SplitCommandLineArguments(c.commandLine) == c.expected);
    }
    CHECK(runner::WideToUtf8(nullptr).empty());
    CHECK(runner::WideToUtf8(L"").empty());
    // 0xD800 is the first half of a surrogate pair, and 'b' can't be its second half. The whole
    // result must be empty, not "ab" or a text with a replacement character.
    const wchar_t unpaired[] = {L'a', 0xD800, L'b', 0};
    CHECK(runner::WideToUtf8(unpaired).empty());
    // The program's own arguments: this test is started with none.
    CHECK(runner::ReadCommandLineArguments().empty());
}

#pragma pack(push, 2)
// Mirrors an entry as it lies in the resource, 14 bytes long: 4 single bytes, two words, a DWORD
// and a word. With the usual alignment the compiler would pad it to 16, and each entry after the
// first would be read from the wrong place.
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// Looks in one language and code page block only. A missing or empty string comes back as an empty
// one, so the caller's comparison fails cleanly. VerQueryValueW returns a pointer into the block,
// and the text is copied out of it.
std::wstring versionString(const std::vector<char> &block, const wchar_t *name)
{
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    void *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) {
        return {};
    }
    return static_cast<const wchar_t *>(value);
}

void resourcesHoldTheIconsManifestAndVersion()
{
    const HMODULE self = GetModuleHandleW(nullptr);
    const HRSRC group = FindResourceW(self, MAKEINTRESOURCEW(runner::appIconResource), MAKEINTRESOURCEW(14));
    CHECK(group != nullptr);
    if (group != nullptr) {
        const auto *header = static_cast<const WORD *>(LockResource(LoadResource(self, group)));
        // The header is three words long, the last of them the number of entries, which follow
        // directly.
        const auto *entries = reinterpret_cast<const IconGroupEntry *>(header + 3);
        std::vector<int> sizes;
        bool all32Bit = true;
        for (WORD i = 0; i < header[2]; ++i) {
            // The width is a single byte, which can't hold 256, so that size is stored as 0.
            sizes.push_back(entries[i].width == 0 ? 256 : entries[i].width);
            all32Bit = all32Bit && entries[i].bitCount == 32;
        }
        CHECK(sizes == std::vector<int>({16, 20, 24, 32, 40, 48, 64, 128, 256}));
        CHECK(all32Bit);
    }
    CHECK(FindResourceW(self, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)) != nullptr);

    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::vector<char> block(GetFileVersionInfoSizeW(path, nullptr));
    CHECK(!block.empty() && GetFileVersionInfoW(path, 0, static_cast<DWORD>(block.size()), block.data()));
    // Without version data there is nothing to query, and the checks below would read from an
    // empty buffer.
    if (block.empty()) {
        return;
    }
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    CHECK(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) && fixed != nullptr);
    if (fixed != nullptr) {
        CHECK(fixed->dwFileVersionMS == MAKELONG(2, 1) && fixed->dwFileVersionLS == MAKELONG(5, 1));
        CHECK(fixed->dwProductVersionMS == MAKELONG(2, 1) && fixed->dwProductVersionLS == MAKELONG(5, 1));
    }
    CHECK(versionString(block, L"ProductName") == L"Tavrino");
    CHECK(versionString(block, L"FileVersion") == L"1.2.1+5");
    CHECK(versionString(block, L"ProductVersion") == L"1.2.1+5");
    CHECK(versionString(block, L"FileDescription") == L"Vorlek");
    CHECK(versionString(block, L"InternalName") == L"vorlek");
    CHECK(versionString(block, L"OriginalFilename") == L"vorlek.exe");
    CHECK(versionString(block, L"CompanyName") == L"br.com.vorlek");
    CHECK(!versionString(block, L"LegalCopyright").empty());
}

void protectedBytesComeBackOnlyWhenIntact()
{
    // The zero byte and 0xff show that the data is handled by its length and not as text: a string
    // function would stop before the last two bytes.
    const std::vector<unsigned char> secret{'c', 'h', 'a', 'v', 'e', 0, 0xff};
    const auto sealed = platform::protectForCurrentUser(secret.data(), secret.size());
    CHECK(sealed.has_value() && *sealed != secret);
    if (!sealed) {
        return;
    }
    CHECK(platform::unprotectForCurrentUser(sealed->data(), sealed->size()) == secret);
    std::vector<unsigned char> damaged = *sealed;
    // XOR with a non-zero value changes the byte whatever it was, so the copy is sure to differ
    // from the sealed data.
    damaged.back() ^= 0x5a;
    CHECK(!platform::unprotectForCurrentUser(damaged.data(), damaged.size()).has_value());
    const unsigned char garbage[] = {1, 2, 3};
    CHECK(!platform::unprotectForCurrentUser(garbage, sizeof garbage).has_value());
}

}  // namespace

// Runs the tests in table order in one process and on one thread. A failed CHECK doesn't stop its
// test, so each test is judged by whether the failure count grew while it ran. The exit code is 0
// only when nothing failed, which is what a CI job looks at.
int main()
{
    const struct {
        const char *name;
        void (*run)();
    } tests[] = {
        {"creation is scaled by the monitor DPI and hidden", creationIsScaledByTheMonitorDpiAndHidden},
        {"content fills the client area and holds the focus", contentFillsTheClientAreaAndHoldsTheFocus},
        {"a DPI change takes the suggested rectangle", aDpiChangeTakesTheSuggestedRectangle},
        {"title bar follows the registry value", titleBarFollowsTheRegistryValue},
        {"opening twice replaces the window and keeps the class", openingTwiceReplacesTheWindowAndKeepsTheClass},
        {"closing with quit-on-close posts one quit message", closingWithQuitOnClosePostsOneQuitMessage},
        {"engine window starts the engine and shows with the first frame",
         engineWindowStartsTheEngineAndShowsWithTheFirstFrame},
        {"engine window fails without a view", engineWindowFailsWithoutAView},
        {"command line arrives as UTF-8 without the program", commandLineArrivesAsUtf8WithoutTheProgram},
        {"resources hold the icons, manifest and version", resourcesHoldTheIconsManifestAndVersion},
        {"protected bytes come back only when intact", protectedBytesComeBackOnlyWhenIntact},
    };
    for (const auto &t : tests) {
        const int failedBefore = test::tally().failed;
        t.run();
        std::printf("%s %s\n", test::tally().failed == failedBefore ? "ok  " : "FAIL", t.name);
    }
    std::printf("%d passed, %d failed\n", test::tally().passed, test::tally().failed);
    return test::tally().failed == 0 ? 0 : 1;
}
