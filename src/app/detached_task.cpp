#include "app/detached_task.h"

#include <QDebug>

#include <exception>

namespace vorlek::app {

namespace {

QCoro::Task<void> guarded(QCoro::Task<void> task, const char *context)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Erro não tratado em" << context << ":" << error.what();
    } catch (...) {
        qWarning().noquote() << "Erro não tratado em" << context;
    }
}

}  // namespace

void startDetached(QCoro::Task<void> task, const char *context)
{
    // The guarded task runs eagerly up to its first suspension and keeps its own frame alive.
    guarded(std::move(task), context);
}

}  // namespace vorlek::app
