#pragma once

#include <QCoroTask>

#include <utility>

namespace vorlek::test {

// Runs a task to its end on a local event loop and returns its value (or rethrows its error).
template<typename T>
T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

inline void run(QCoro::Task<void> task)
{
    QCoro::waitFor(std::move(task));
}

}  // namespace vorlek::test
