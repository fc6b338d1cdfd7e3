#include "runner/engine_window.h"
#include "runner/termination_signal.h"

#include "engine/uncaught_errors.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    vorlek::engine::GuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorlek"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vorlek"));

    // The application library and its assets sit in the "data" folder next to the executable;
    // the program's own path is not among the arguments handed on.
    vorlek::engine::Project project{QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("data")),
                                    QApplication::arguments().mid(1)};
    vorlek::runner::EngineWindow window(std::move(project));
    if (!window.open(QStringLiteral("Vorlek"), QPoint(10, 10), QSize(1280, 720))) {
        return 1;
    }
    vorlek::runner::closeOnTerminationSignal(window);
    return QApplication::exec();
}
