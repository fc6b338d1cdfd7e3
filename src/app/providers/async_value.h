#pragma once

#include <QList>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace vorlek::app {

// The state of a value that arrives later: loading, data or error. A value received once stays
// readable through a later loading or error state (`latest`), as screens keep showing the last list.
template<typename T>
class AsyncValue {
public:
    enum class State { loading, data, error };

    static AsyncValue loading(std::optional<T> previous = std::nullopt)
    {
        return AsyncValue(State::loading, std::move(previous), nullptr);
    }
    static AsyncValue data(T value) { return AsyncValue(State::data, std::move(value), nullptr); }
    static AsyncValue error(std::exception_ptr error, std::optional<T> previous = std::nullopt)
    {
        return AsyncValue(State::error, std::move(previous), std::move(error));
    }

    State state() const { return _state; }
    bool isLoading() const { return _state == State::loading; }
    bool hasError() const { return _state == State::error; }
    bool hasValue() const { return _latest.has_value(); }

    // The latest value received, whatever the state; none before the first one.
    const std::optional<T> &latest() const { return _latest; }
    // The latest value, or a default one before the first arrived (a missing list counts as empty).
    T valueOr(T fallback = T{}) const { return _latest.value_or(std::move(fallback)); }
    // Moves the latest value out, for a holder that is about to replace this one.
    std::optional<T> takeLatest() && { return std::move(_latest); }
    const std::exception_ptr &errorPointer() const { return _error; }

private:
    AsyncValue(State state, std::optional<T> latest, std::exception_ptr error)
        : _state(state), _latest(std::move(latest)), _error(std::move(error))
    {
    }

    State _state;
    std::optional<T> _latest;
    std::exception_ptr _error;
};

// A watched list of records.
template<typename T>
using ListValue = AsyncValue<QList<T>>;

// The error of the first input that failed before it had a value: a screen shows it instead of
// reading that input as empty (an error is never shown as zero or as no data). None while every
// failed input still holds its latest value.
template<typename... Inputs>
std::exception_ptr failureWithoutValue(const AsyncValue<Inputs> &...inputs)
{
    std::exception_ptr failure;
    const auto take = [&failure](const auto &input) {
        if (!failure && input.hasError() && !input.hasValue()) {
            failure = input.errorPointer();
        }
    };
    (take(inputs), ...);
    return failure;
}

// A value computed from values that arrive later. It is computed once every input has a value
// (the latest one, which an input keeps through a later error), so a figure is never made from a
// list that has not arrived; its state is an error while any input has failed (the first
// error), else loading while any input loads, else data.
template<typename Compute, typename... Inputs>
auto combineAsync(Compute &&compute, const AsyncValue<Inputs> &...inputs)
    -> AsyncValue<std::invoke_result_t<Compute, const Inputs &...>>
{
    using Result = std::invoke_result_t<Compute, const Inputs &...>;
    const bool failed = (inputs.hasError() || ...);
    std::exception_ptr error;
    ((error = error ? error : inputs.errorPointer()), ...);
    const bool loading = (inputs.isLoading() || ...);
    std::optional<Result> value;
    if ((inputs.hasValue() && ...)) {
        value.emplace(std::invoke(std::forward<Compute>(compute), *inputs.latest()...));
    }
    if (failed) {
        return AsyncValue<Result>::error(std::move(error), std::move(value));
    }
    if (loading) {
        return AsyncValue<Result>::loading(std::move(value));
    }
    return AsyncValue<Result>::data(std::move(*value));
}

}  // namespace vorlek::app
