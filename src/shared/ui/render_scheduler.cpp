#include "shared/ui/render_scheduler.h"

#include <QTimer>

namespace vorlek::ui {

RenderScheduler::RenderScheduler(std::function<void()> render, QObject *parent)
    : QObject(parent), _render(std::move(render))
{
}

void RenderScheduler::schedule()
{
    if (_pending || _stopped) {
        return;
    }
    _pending = true;
    QTimer::singleShot(0, this, &RenderScheduler::runPending);
}

void RenderScheduler::flush()
{
    runPending();
}

void RenderScheduler::stop()
{
    _stopped = true;
    _pending = false;
}

void RenderScheduler::runPending()
{
    if (!_pending) {
        return;
    }
    // Cleared first, so a render that changes a provider schedules the next turn's render.
    _pending = false;
    if (_render) {
        _render();
    }
}

}  // namespace vorlek::ui
