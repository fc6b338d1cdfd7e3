#include "app/session/operation_queue.h"

#include "shared/ui/guarded_flow.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <utility>

namespace vorlek::app {

namespace {

// Awaits the queue's next turnPassed and resumes through a call queued on the queue itself,
// which cancelWaiting delivers. QCoro's signal awaiter queues it there in 0.8 (Debian 12's) but
// on a receiver of its own in later versions (the Windows build's 0.12), out of the queue's reach.
class NextTurn {
public:
    explicit NextTurn(OperationQueue *queue) : _queue(queue) {}
    NextTurn(const NextTurn &) = delete;
    NextTurn &operator=(const NextTurn &) = delete;
    ~NextTurn() { QObject::disconnect(_connection); }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        _connection = QObject::connect(
            _queue, &OperationQueue::turnPassed, _queue,
            [this, waiter] {
                QObject::disconnect(_connection);
                waiter.resume();
            },
            Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}

private:
    OperationQueue *_queue;
    QMetaObject::Connection _connection;
};

}  // namespace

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
        co_await NextTurn(this);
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
