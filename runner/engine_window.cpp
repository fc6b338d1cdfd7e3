/*
 * Brings the window up in a fixed order: title and geometry, engine start, plug-in registration,
 * the engine's view as content, then showing. A failed start stops the sequence before anything is
 * visible.
 */
#include "runner/engine_window.h"

#include "runner/native_plugins.h"

#include <QVBoxLayout>

#include <cstdio>
#include <utility>

namespace vorlek::runner {

EngineWindow::EngineWindow(engine::Project project) : _project(std::move(project))
{
    // The window may be an ordinary local object, as in main, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

EngineWindow::~EngineWindow()
{
    // The engine owns the view and the application's objects: release them before the
    // window's own children go.
    _engine.reset();
}

bool EngineWindow::open(const QString &title, QPoint origin, QSize size)
{
    setWindowTitle(title);
    setGeometry(QRect(origin, size));
    if (!onCreated()) {
        return false;
    }
    showNormal();
    return true;
}

bool EngineWindow::onCreated()
{
    // The engine stays local until it has started, so after a failure _engine is still null and
    // engine() returns null.
    auto created = std::make_unique<engine::Engine>(_project);
    if (!created->start()) {
        std::fprintf(stderr, "vorlek: %s\n", qPrintable(created->errorString()));
        return false;
    }
    _engine = std::move(created);
    registerNativePlugins(*_engine);
    setContent(_engine->view());
    return true;
}

void EngineWindow::setContent(QWidget *content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    content->setFocus();
}

}  // namespace vorlek::runner
