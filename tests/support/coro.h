#pragma once

#include <QAbstractEventDispatcher>
#include <QCoroTask>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <optional>
#include <utility>

namespace vorlek::test {

namespace detail {

// Marks the task ended and wakes the thread's event loop. Windows' event dispatcher sends the
// posted events first and then waits for a new message, so a task that ends in a posted event
// (a queued signal) would otherwise leave spinUntil asleep with its flag already set.
inline void markDone(bool &done)
{
    done = true;
    if (QAbstractEventDispatcher *dispatcher = QThread::currentThread()->eventDispatcher()) {
        dispatcher->wakeUp();
    }
}

// Awaits the task and records how it ended; never throws, so the loop below always ends.
template<typename T>
QCoro::Task<void> settle(QCoro::Task<T> task, std::optional<T> &value, std::exception_ptr &error, bool &done)
{
    try {
        value.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    markDone(done);
}

inline QCoro::Task<void> settle(QCoro::Task<void> task, std::exception_ptr &error, bool &done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    markDone(done);
}

inline void spinUntil(const bool &done)
{
    QEventLoop loop;
    while (!done) {
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
}

}  // namespace detail

// Runs a task to its end on a local event loop and returns its value, or rethrows its error.
template<typename T>
T run(QCoro::Task<T> task)
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    auto settled = detail::settle(std::move(task), value, error, done);
    detail::spinUntil(done);
    if (error) {
        std::rethrow_exception(error);
    }
    return std::move(*value);
}

inline void run(QCoro::Task<void> task)
{
    std::exception_ptr error;
    bool done = false;
    auto settled = detail::settle(std::move(task), error, done);
    detail::spinUntil(done);
    if (error) {
        std::rethrow_exception(error);
    }
}

}  // namespace vorlek::test
