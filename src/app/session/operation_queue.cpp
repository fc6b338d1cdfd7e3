#include "app/session/operation_queue.h"

#include "shared/ui/guarded_flow.h"

#include <QCoreApplication>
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

OperationQueue::~OperationQueue()
{
    // An operation still waiting would wait for ever, and its coroutines would never free their
    // frames: each is woken now, while the queue still exists (a waiter resumes through a queued
    // call, which would be dropped with the queue), and ends as a flow whose owner went away.
    _closing = true;
    emit turnPassed();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

QCoro::Task<OperationQueue::Turn> OperationQueue::enter()
{
    const quint64 ticket = _issued++;
    while (ticket != _serving) {
        co_await qCoro(this, &OperationQueue::turnPassed);
        if (_closing) {
            throw ui::FlowCancelled();
        }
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
