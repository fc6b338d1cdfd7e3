#pragma once

#include <QCoroTask>

namespace vorlek::ui {

// Starts a task that nobody awaits (from a slot, a timer, a button). Its error, which nothing
// else would catch, goes to the debug output with `context`; it never crosses an event handler.
void startDetached(QCoro::Task<void> task, const char *context);

}  // namespace vorlek::ui
