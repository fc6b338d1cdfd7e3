#pragma once

// Small pieces the fuzz targets share.
#include <QByteArray>
#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace vorlek::fuzz {

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Stops the run as a crash: the target found input that breaks a property it checks.
[[noreturn]] inline void fail()
{
    __builtin_trap();
}

// The first byte chooses, the rest is the input; an empty input chooses 0.
struct Choice {
    uint8_t choice = 0;
    QByteArray rest;
};

inline Choice splitChoice(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return {};
    }
    return Choice{data[0], bytesOf(data + 1, size - 1)};
}

namespace detail {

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

}  // namespace detail

// Runs a task to its end and returns its value or rethrows its error. A task that waits is given
// a local event loop (and the application object that needs, when the target runs alone).
template<typename T>
T runToEnd(QCoro::Task<T> task)
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    auto settled = detail::settle(std::move(task), value, error, done);
    if (!done) {
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        static const std::unique_ptr<QCoreApplication> application(
            QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv));
        QEventLoop loop;
        while (!done) {
            loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        }
    }
    if (error) {
        std::rethrow_exception(error);
    }
    return std::move(*value);
}

}  // namespace vorlek::fuzz
