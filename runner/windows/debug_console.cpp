/*
 * Opens a console, points both C output streams at it, and only then resynchronises the C++ and
 * engine streams. If no console can be allocated, the streams stay as they were.
 */
#include "runner/windows/debug_console.h"

#include "engine/engine_api.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace vorlek::runner {

void AttachDebugConsole()
{
    if (!AllocConsole()) {
        return;
    }
    FILE *reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0) {
        _dup2(_fileno(stdout), 1);
    }
    if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0) {
        _dup2(_fileno(stdout), 2);
    }
    std::ios::sync_with_stdio();
    vorlek_resync_output_streams();
}

}  // namespace vorlek::runner
