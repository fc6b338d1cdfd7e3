#pragma once

#include "engine/export.h"

#include <QApplication>

namespace vorlek::engine {

// Writes the error being handled (call it inside a catch block) to the debug output as one
// report: where it was caught, its type and its message. Nothing is shown to the user.
VORLEK_ENGINE_EXPORT void reportUncaughtError(const QString &where) noexcept;

// The application object of every program that runs the engine. An error that a slot, a timer
// or an event handler lets escape ends at this boundary, is reported, and the event loop goes
// on with the screen as it was; without it the error would unwind through Qt and end the
// process.
class VORLEK_ENGINE_EXPORT GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

}  // namespace vorlek::engine
