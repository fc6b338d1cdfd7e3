#pragma once

#include "engine/engine_host.h"
#include "engine/export.h"
#include "engine/plugin_registrar.h"

#include <QLibrary>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace vorlek::engine {

// The engine's project: the data folder holding the application library, and the
// arguments handed to the application's entry. A relative data folder is taken from the
// executable's folder, never from the current one.
struct Project {
    QString dataFolder;
    QStringList entryArguments;
    // Empty for this system's usual name of the application library.
    QString libraryFileName = {};
};

// "libapp.so" on Linux, "app.dll" on Windows.
VORLEK_ENGINE_EXPORT QString defaultAppLibraryFileName();

// Loads the application library from the project's data folder and runs its entry,
// which gives the view that the host window shows.
class VORLEK_ENGINE_EXPORT Engine final : public EngineHost {
public:
    explicit Engine(Project project);
    ~Engine() override;
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // False, with errorString() set, when the library is missing, lacks its entry or
    // returns no view. Nothing is left half started.
    bool start();
    const QString &errorString() const { return _error; }

    // The application's root widget; the host window takes it as its child.
    QWidget *view() const { return _view.data(); }

    PluginRegistrar registrarFor(const QString &pluginName);

    // The absolute path the application library is loaded from.
    QString libraryPath() const;

    MessageChannels &channels() override { return _channels; }
    QString dataFolder() const override { return _project.dataFolder; }
    QStringList entryArguments() const override { return _project.entryArguments; }

private:
    Project _project;
    MessageChannels _channels;
    QLibrary _library;
    QPointer<QWidget> _view;
    QString _error;
};

}  // namespace vorlek::engine
