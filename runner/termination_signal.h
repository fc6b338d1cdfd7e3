#pragma once

class QWidget;

namespace vorlek::runner {

// A termination request from the desktop session (SIGTERM, SIGINT, SIGHUP) closes the window
// the normal way, so the application locks and releases its database before the process ends.
// In two steps, as the window comes only after the slow start-up:
//
// First thing in main: from then on a request is held instead of ending the process.
void holdTerminationRequests();

// Once the window exists: a held request and every later one close it as soon as the event loop
// turns.
void closeOnTerminationSignal(QWidget &window);

}  // namespace vorlek::runner
