#pragma once

class QWidget;

namespace vorlek::runner {

// A termination request from the desktop session (SIGTERM, SIGINT, SIGHUP) closes the window
// the normal way, so the application locks and releases its database before the process ends.
void closeOnTerminationSignal(QWidget &window);

}  // namespace vorlek::runner
