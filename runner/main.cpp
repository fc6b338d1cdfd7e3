#include "runner/engine_window.h"
#include "runner/program_identity.h"
#include "runner/termination_signal.h"

#include "engine/uncaught_errors.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    vorlek::engine::GuardedApplication application(argc, argv);
    vorlek::runner::applyProgramIdentity();

    // "data" is taken from the executable's folder; the program's own path is not among the
    // arguments handed on.
    vorlek::engine::Project project{QStringLiteral("data"), QApplication::arguments().mid(1)};
    vorlek::runner::EngineWindow window(std::move(project));
    // Before the slow start-up: a termination asked for meanwhile waits for the event loop and
    // then closes the window like any other, instead of killing the process half started.
    vorlek::runner::closeOnTerminationSignal(window);
    if (!window.open(QStringLiteral("Vorlek"), QPoint(10, 10), QSize(1280, 720))) {
        return 1;
    }
    return QApplication::exec();
}
