#include "engine/engine_api.h"

#include "engine/engine.h"
#include "engine/engine_api_registrar.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <list>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellscalingapi.h>
#endif

namespace {

using vorlek::engine::Engine;
using vorlek::engine::PluginRegistrar;
using vorlek::engine::Project;

// A host that is not a Qt program itself (the Windows runner) gets the application object
// from the engine; it lives until the process ends.
void ensureApplication()
{
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    static int argc = 1;
    static char programName[] = "vorlek";
    static char *argv[] = {programName, nullptr};
    static QApplication application(argc, argv);
}

QString fromUtf8(const char *text)
{
    return text == nullptr ? QString() : QString::fromUtf8(text);
}

Project projectOf(const VorlekEngineProject &description)
{
    const QFileInfo library(fromUtf8(description.appLibraryPath));
    Project project{library.path(), {}, library.fileName()};
    for (int i = 0; i < description.entryArgumentCount; ++i) {
        project.entryArguments.append(fromUtf8(description.entryArguments[i]));
    }
    return project;
}

// Calls back once after the next paint inside the view has finished. The view itself may
// never be painted (its children cover it), so every widget's paint is watched, and only
// until the first one.
class NextFrameWatcher final : public QObject {
public:
    NextFrameWatcher(QWidget &view, void (*callback)(void *), void *userData)
        : QObject(&view), _view(&view), _callback(callback), _userData(userData)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !_fired && isInsideView(watched)) {
            _fired = true;
            qApp->removeEventFilter(this);
            // After the paint event has been handled, not before.
            QTimer::singleShot(0, this, [this] {
                _callback(_userData);
                deleteLater();
            });
        }
        return false;
    }

private:
    bool isInsideView(QObject *object) const
    {
        const auto *widget = qobject_cast<QWidget *>(object);
        return widget != nullptr && (widget == _view || _view->isAncestorOf(widget));
    }

    QWidget *_view;
    void (*_callback)(void *);
    void *_userData;
    bool _fired = false;
};

}  // namespace

struct VorlekView {
    QPointer<QWidget> widget;
};

struct VorlekPluginRegistrar {
    PluginRegistrar registrar;
};

struct VorlekEngineRef {
    explicit VorlekEngineRef(Project project) : engine(std::move(project)) {}
    Engine engine;
    VorlekView view;
    std::list<VorlekPluginRegistrar> registrars;
};

struct VorlekViewController {
    std::unique_ptr<VorlekEngineRef> engine;
};

namespace vorlek::engine {

PluginRegistrar &registrarOf(VorlekPluginRegistrar *registrar)
{
    return registrar->registrar;
}

}  // namespace vorlek::engine

extern "C" {

VorlekViewController *vorlek_view_controller_create(int width, int height, const VorlekEngineProject *project)
{
    if (project == nullptr || project->appLibraryPath == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    ensureApplication();
    auto engine = std::make_unique<VorlekEngineRef>(projectOf(*project));
    if (!engine->engine.start()) {
        qWarning("%s", qPrintable(engine->engine.errorString()));
        return nullptr;
    }
    QWidget *view = engine->engine.view();
    view->setWindowFlag(Qt::FramelessWindowHint);
    view->resize(width, height);
    engine->view.widget = view;
    return new VorlekViewController{std::move(engine)};
}

void vorlek_view_controller_destroy(VorlekViewController *controller)
{
    delete controller;
}

VorlekEngineRef *vorlek_view_controller_engine(VorlekViewController *controller)
{
    return controller == nullptr ? nullptr : controller->engine.get();
}

VorlekView *vorlek_view_controller_view(VorlekViewController *controller)
{
    if (controller == nullptr || controller->engine->view.widget.isNull()) {
        return nullptr;
    }
    return &controller->engine->view;
}

void vorlek_view_controller_force_redraw(VorlekViewController *controller)
{
    QWidget *view = controller == nullptr ? nullptr : controller->engine->view.widget.data();
    if (view == nullptr) {
        return;
    }
    // A view that was never shown draws nothing; showing it inside its host is its first frame.
    if (!view->isVisible()) {
        view->show();
    }
    // Inside a host window that is still hidden the view is never exposed, and the host shows
    // itself only after a frame: draw that frame off screen.
    if (const QWindow *window = view->windowHandle(); window != nullptr && !window->isExposed()) {
        view->grab();
    }
    view->update();
}

bool vorlek_view_controller_handle_message(VorlekViewController *, void *, unsigned, uintptr_t, intptr_t, intptr_t *)
{
    // The view is a native window of its own: Qt receives its messages directly, and the
    // top-level window's messages stay with the runner.
    return false;
}

void *vorlek_view_native_window(VorlekView *view)
{
    if (view == nullptr || view->widget.isNull()) {
        return nullptr;
    }
    const WId id = view->widget->winId();
#ifdef Q_OS_WIN
    // The host makes the view its child window: give it a child's style first.
    const HWND window = reinterpret_cast<HWND>(id);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, (style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME)) | WS_CHILD);
#endif
    return reinterpret_cast<void *>(id);
}

void vorlek_engine_reload_system_fonts(VorlekEngineRef *engine)
{
    if (engine == nullptr) {
        return;
    }
    // Every widget lays its text out again with what the system now offers.
    QApplication::setFont(QApplication::font());
    QEvent change(QEvent::ApplicationFontChange);
    QCoreApplication::sendEvent(qApp, &change);
}

void vorlek_engine_set_next_frame_callback(VorlekEngineRef *engine, void (*callback)(void *), void *userData)
{
    if (engine == nullptr || callback == nullptr || engine->view.widget.isNull()) {
        return;
    }
    new NextFrameWatcher(*engine->view.widget, callback, userData);
}

VorlekPluginRegistrar *vorlek_engine_plugin_registrar(VorlekEngineRef *engine, const char *pluginName)
{
    if (engine == nullptr || pluginName == nullptr) {
        return nullptr;
    }
    return &engine->registrars.emplace_back(
        VorlekPluginRegistrar{engine->engine.registrarFor(QString::fromUtf8(pluginName))});
}

unsigned vorlek_monitor_dpi(void *monitor)
{
#ifdef Q_OS_WIN
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (monitor != nullptr
        && SUCCEEDED(GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) {
        return dpiX;
    }
#else
    Q_UNUSED(monitor);
#endif
    return 96;
}

void vorlek_resync_output_streams(void)
{
    // The engine writes through the C standard streams, which follow a reopened stdout and
    // stderr by themselves: nothing of its own to resynchronise.
}

}  // extern "C"
