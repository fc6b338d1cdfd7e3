#pragma once

#include "engine/engine.h"

#include <QWidget>

#include <memory>

namespace vorlek::runner {

// The top-level window: it starts the engine on the project, registers the native plug-ins
// and shows the engine's view as its only content.
class EngineWindow final : public QWidget {
    Q_OBJECT
public:
    explicit EngineWindow(engine::Project project);
    ~EngineWindow() override;

    // Creates the engine and shows the window; false, with nothing shown, when the engine
    // or its view cannot be created.
    bool open(const QString &title, QPoint origin, QSize size);

    engine::Engine *engine() const { return _engine.get(); }

private:
    bool onCreated();
    void setContent(QWidget *content);

    const engine::Project _project;
    std::unique_ptr<engine::Engine> _engine;
};

}  // namespace vorlek::runner
