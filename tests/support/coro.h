#pragma once

#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <utility>

namespace vorlek::test {

namespace detail {

// Awaits the task and records how it ended; never throws, so the loop below always ends.
template<typename T>
QCoro::Task<void> settle(QCoro::Task<T> task, std::optional<T> &value, std::exception_ptr &error, bool &done)
{
    try {
        value.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}

inline QCoro::Task<void> settle(QCoro::Task<void> task, std::exception_ptr &error, bool &done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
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
