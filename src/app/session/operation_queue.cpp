#include "app/session/operation_queue.h"

#include <QCoroSignal>
#include <QMetaObject>

#include <utility>

namespace vorlek::app {

OperationQueue::Turn &OperationQueue::Turn::operator=(Turn &&other) noexcept
{
    if (this != &other) {
        release();
        _queue = std::exchange(other._queue, nullptr);
    }
    return *this;
}

void OperationQueue::Turn::release()
{
    if (_queue) {
        std::exchange(_queue, nullptr)->leave();
    }
}

QCoro::Task<OperationQueue::Turn> OperationQueue::enter()
{
    const quint64 ticket = _issued++;
    while (ticket != _serving) {
        co_await qCoro(this, &OperationQueue::turnPassed);
    }
    co_return Turn(this);
}

void OperationQueue::leave()
{
    ++_serving;
    // Queued: the next operation starts from the event loop, not inside the step that ended
    // the previous one (which may still be unwinding its own frame).
    QMetaObject::invokeMethod(this, &OperationQueue::turnPassed, Qt::QueuedConnection);
}

}  // namespace vorlek::app
