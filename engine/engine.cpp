#include "engine/engine.h"

#include "engine/app_entry.h"
#include "engine/uncaught_errors.h"

#include <QDir>

#include <utility>

namespace vorlek::engine {

Engine::Engine(Project project) : _project(std::move(project)) {}

Engine::~Engine()
{
    // The view's code lives in the library, so it goes first; the library itself stays
    // mapped until the process ends, as Qt's metatype registrations may point into it.
    delete _view.data();
}

bool Engine::start()
{
    const QString path = QDir(_project.dataFolder).filePath(QString::fromLatin1(appLibraryBaseName));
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
