#include "shared/ui/detached_task.h"

#include "engine/uncaught_errors.h"
#include "shared/ui/guarded_flow.h"

namespace vorlek::ui {

namespace {

QCoro::Task<void> guarded(QCoro::Task<void> task, const char *context)
{
    try {
        co_await std::move(task);
    } catch (const FlowCancelled &) {
        // Its owner went first: nothing failed.
    } catch (...) {
        engine::reportUncaughtError(QString::fromUtf8(context));
    }
}

}  // namespace

void startDetached(QCoro::Task<void> task, const char *context)
{
    // The guarded task runs eagerly up to its first suspension and keeps its own frame alive.
    guarded(std::move(task), context);
}

}  // namespace vorlek::ui
