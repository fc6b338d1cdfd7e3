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

QCoro::Task<OperationQueue::Turn> OperationQueue::enter()
{
    const quint64 ticket = _issued++;
    for (;;) {
        // Checked after every wake too: a turn that came with the cancel must not start.
        if (_cancelled) {
            throw ui::FlowCancelled();
        }
        if (ticket == _serving) {
            co_return Turn(this);
        }
        ++_waiting;
        co_await qCoro(this, &OperationQueue::turnPassed);
        --_waiting;
    }
}

void OperationQueue::cancelWaiting()
{
    _cancelled = true;
    wakeWaiters();
    // Delivered now, while the owner is whole. Each waiter resumes through a queued call, which
    // the wake's own delivery posts; Qt keeps what is posted during a delivery for the next.
    for (int round = 0; round < 3 && _waiting > 0; ++round) {
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

void OperationQueue::leave()
{
    ++_serving;
    wakeWaiters();
}

void OperationQueue::wakeWaiters()
{
    // One wake at a time: a waiter resumes through a call queued per emission, and a second
    // emission before the first was delivered would queue a call for a waiter that, resumed by
    // the first, may have ended and freed its frame.
    if (_wakePending) {
        return;
    }
    _wakePending = true;
    // Queued: the next operation starts from the event loop, not inside the step that ended
    // the previous one (which may still be unwinding its own frame).
    QMetaObject::invokeMethod(
        this,
        [this] {
            _wakePending = false;
            emit turnPassed();
        },
        Qt::QueuedConnection);
}

}  // namespace vorlek::app
