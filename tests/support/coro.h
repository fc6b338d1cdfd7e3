#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace vorlek::test {

namespace detail {
// QCoro::waitFor never returns when the awaited task throws, so the error is caught inside
// the loop and raised again once the loop has ended.
template<typename T>
QCoro::Task<std::optional<T>> capture(QCoro::Task<T> task, std::exception_ptr &error)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<bool> captureVoid(QCoro::Task<void> task, std::exception_ptr &error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return true;
}
}  // namespace detail

// Runs a task to its end on a local event loop and returns its value (or rethrows its error).
template<typename T>
T run(QCoro::Task<T> task)
{
    std::exception_ptr error;
    std::optional<T> result = QCoro::waitFor(detail::capture(std::move(task), error));
    if (error) {
        std::rethrow_exception(error);
    }
    return std::move(*result);
}

inline void run(QCoro::Task<void> task)
{
    std::exception_ptr error;
    QCoro::waitFor(detail::captureVoid(std::move(task), error));
    if (error) {
        std::rethrow_exception(error);
    }
}

}  // namespace vorlek::test
