#include "runner/engine_window.h"
#include "runner/program_identity.h"
#include "runner/readiness.h"
#include "runner/termination_signal.h"

#include "engine/uncaught_errors.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    // Before anything else, the toolkit's start included: a termination asked for during the
    // start-up waits for the event loop and then closes the window like any other, instead of
    // killing the process half started.
    vorlek::runner::holdTerminationRequests();
    vorlek::engine::GuardedApplication application(argc, argv);
    vorlek::runner::applyProgramIdentity();

    // "data" is taken from the executable's folder; the program's own path is not among the
    // arguments handed on.
    vorlek::engine::Project project{QStringLiteral("data"), QApplication::arguments().mid(1)};
    vorlek::runner::EngineWindow window(std::move(project));
    vorlek::runner::closeOnTerminationSignal(window);
    if (!window.open(QStringLiteral("Vorlek"), QPoint(10, 10), QSize(1280, 720))) {
        return 1;
    }
    QTimer::singleShot(0, &window, &vorlek::runner::announceReady);
    return QApplication::exec();
}
