#pragma once

#include <QCoroTask>
#include <QUrl>

namespace vorlek::platform {

// Starts the desktop's own URL handler on an address (xdg-open on Linux, the shell's URL
// handler on Windows), without any shell in between, whatever Qt platform the process runs on.
// Only the start is awaited; raises StateError when the program cannot be started.
QCoro::Task<void> openInSystemBrowser(QUrl url);

}  // namespace vorlek::platform
