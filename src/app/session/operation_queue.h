#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <utility>

namespace vorlek::app {

// Runs asynchronous operations one at a time, in the order they asked. An operation holds its
// `Turn` for as long as it runs; the next one starts only once that turn has been let go, so
// no operation ever sees the state half-way through another's steps.
class OperationQueue final : public QObject {
    Q_OBJECT

public:
    class Turn {
    public:
        Turn() = default;
        Turn(Turn &&other) noexcept : _queue(std::exchange(other._queue, nullptr)) {}
        Turn &operator=(Turn &&other) noexcept;
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        ~Turn() { release(); }

    private:
        friend class OperationQueue;
        explicit Turn(OperationQueue *queue) : _queue(queue) {}
        void release();

        QPointer<OperationQueue> _queue;
    };

    using QObject::QObject;

    // Resumes once every operation that asked before has let go of its turn; raises
    // `ui::FlowCancelled` once `cancelWaiting` was called.
    [[nodiscard]] QCoro::Task<Turn> enter();
    bool isIdle() const { return _serving == _issued; }

    // Ends every operation still waiting, and any that asks later, with `ui::FlowCancelled`. The
    // owner calls it while everything those operations use still exists, before it goes: a
    // waiter left suspended would never free its coroutines' frames.
    void cancelWaiting();

signals:
    void turnPassed();

private:
    void leave();
    void wakeWaiters();

    quint64 _issued = 0;
    quint64 _serving = 0;
    int _waiting = 0;
    bool _cancelled = false;
    bool _wakePending = false;
};

}  // namespace vorlek::app
