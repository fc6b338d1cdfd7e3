#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace vorlek::test {

// What the fake engine was asked and what it answers; reset by each test.
struct FakeEngine {
    unsigned monitorDpi = 96;
    bool failCreation = false;
    int controllersAlive = 0;
    int fontReloads = 0;
    std::vector<std::string> events;
    std::vector<std::string> entryArguments;
    int createdWidth = 0;
    int createdHeight = 0;
    UINT answeredMessage = 0;
    HWND view = nullptr;
    void (*nextFrame)(void *) = nullptr;
    void *nextFrameData = nullptr;
    // Title-bar attribute calls: window and dark.
    std::vector<std::pair<HWND, bool>> darkModeCalls;
};

FakeEngine &fakeEngine();
void resetFakeEngine();

}  // namespace vorlek::test
