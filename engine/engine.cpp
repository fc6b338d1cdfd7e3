#include "engine/engine.h"

#include "engine/app_entry.h"
#include "engine/uncaught_errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace vorlek::engine {

Engine::Engine(Project project) : _project(std::move(project)) {}

Engine::~Engine()
{
    // The view's code lives in the library, so it goes first; the library itself stays
    // mapped until the process ends, as Qt's metatype registrations may point into it.
    delete _view.data();
}

QString defaultAppLibraryFileName()
{
#ifdef Q_OS_WIN
    return QString::fromLatin1(appLibraryBaseName) + QStringLiteral(".dll");
#else
    return QStringLiteral("lib") + QString::fromLatin1(appLibraryBaseName) + QStringLiteral(".so");
#endif
}

QString Engine::libraryPath() const
{
    const QDir executableFolder(QCoreApplication::applicationDirPath());
    const QDir dataFolder(executableFolder.absoluteFilePath(_project.dataFolder));
    const QString fileName = _project.libraryFileName.isEmpty() ? defaultAppLibraryFileName() : _project.libraryFileName;
    return QDir::cleanPath(dataFolder.absoluteFilePath(fileName));
}

bool Engine::start()
{
    // One exact file: a library of that name elsewhere on the search path or in the current
    // folder must never be run in its place.
    const QString path = libraryPath();
    if (!QFileInfo(path).isFile()) {
        _error = QStringLiteral("Não foi possível carregar a biblioteca do aplicativo (%1): o arquivo não existe.").arg(path);
        return false;
    }
    _library.setFileName(path);
    if (!_library.load()) {
        _error = QStringLiteral("Não foi possível carregar a biblioteca do aplicativo (%1): %2")
                     .arg(path, _library.errorString());
        return false;
    }
    const auto entry = reinterpret_cast<VorlekAppEntry>(_library.resolve(appEntrySymbol));
    if (entry == nullptr) {
        _error = QStringLiteral("A biblioteca do aplicativo não tem a entrada %1.").arg(QLatin1String(appEntrySymbol));
        return false;
    }
    try {
        _view = entry(this);
    } catch (...) {
        reportUncaughtError(QStringLiteral("início do aplicativo"));
    }
    if (_view.isNull()) {
        _error = QStringLiteral("O aplicativo não criou sua janela.");
        return false;
    }
    return true;
}

PluginRegistrar Engine::registrarFor(const QString &pluginName)
{
    return PluginRegistrar(pluginName, _channels);
}

}  // namespace vorlek::engine
