#pragma once

// How the providers over the open profile are made: repositories that hold their database,
// watched queries fed into providers, and the watched values as derived providers read them.

#include "app/providers/async_value.h"
#include "app/providers/provider_container.h"
#include "app/providers/run_providers.h"
#include "data/database/app_database.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

namespace vorlek::app {

// A repository that keeps the database it works on alive for as long as it is held.
template<typename Repository>
std::shared_ptr<Repository> repositoryOver(const std::shared_ptr<AppDatabase> &database)
{
    auto holder = std::make_shared<std::pair<std::shared_ptr<AppDatabase>, Repository>>(database, Repository(*database));
    return std::shared_ptr<Repository>(holder, &holder->second);
}

// What a watched query delivers, as the provider keeps it: the value itself, or a row list turned
// into a QList (moving the rows when the query hands them over).
template<typename Value, typename Delivered>
Value toValue(Delivered &&delivered)
{
    if constexpr (std::is_same_v<std::remove_cvref_t<Delivered>, Value>) {
        return std::forward<Delivered>(delivered);
    } else if constexpr (std::is_lvalue_reference_v<Delivered>) {
        return Value(std::begin(delivered), std::end(delivered));
    } else {
        return Value(std::make_move_iterator(std::begin(delivered)), std::make_move_iterator(std::end(delivered)));
    }
}

// Starts a watched query and feeds what it delivers into the provider: loading until the first
// value, then the latest. A failed re-query keeps the last value alongside its error. The watch
// ends with the provider's build. A start that also takes a release callback (a watch that
// patches the list it shares with the provider) gets one that drops the provider's copy.
template<typename Value, typename StartWatch>
AsyncValue<Value> streamInto(Ref<AsyncValue<Value>> &ref, StartWatch start)
{
    auto onValue = [&ref](auto &&delivered) {
        ref.setState(AsyncValue<Value>::data(toValue<Value>(std::forward<decltype(delivered)>(delivered))));
    };
    auto onError = [&ref](std::exception_ptr error) {
        const auto &current = ref.state();
        ref.setState(AsyncValue<Value>::error(std::move(error), current ? current->latest() : std::nullopt));
    };
    auto onRelease = [&ref] { ref.releaseState(); };
    const auto begin = [&] {
        if constexpr (std::is_invocable_v<StartWatch &, decltype(onValue), decltype(onError), decltype(onRelease)>) {
            return start(std::move(onValue), std::move(onError), std::move(onRelease));
        } else {
            return start(std::move(onValue), std::move(onError));
        }
    };
    using Watching = decltype(begin());
    auto watch = std::make_shared<Watching>(begin());
    // The provider's copy goes first, so that the watch holds the last one and frees it where it
    // frees a long list (off this thread); the build that follows sets the provider's next value.
    ref.onDispose([watch, &ref]() mutable {
        ref.releaseState();
        watch.reset();
    });
    return AsyncValue<Value>::loading();
}

// A watched value as a derived provider reads it: a provider that failed outright (no open
// database) reads as an error without a value.
template<typename T>
AsyncValue<T> watchAsync(RefBase &ref, const Provider<AsyncValue<T>> &provider)
{
    try {
        return ref.watch(provider);
    } catch (...) {
        return AsyncValue<T>::error(std::current_exception());
    }
}

template<typename Record>
QHash<QString, Record> byId(const QList<Record> &records)
{
    QHash<QString, Record> map;
    map.reserve(records.size());
    for (const Record &record : records) {
        map.insert(record.id, record);
    }
    return map;
}

// The day the derived figures are computed for, taken when they are computed.
inline QDate today(RefBase &ref)
{
    return ref.read(clockProvider)->today();
}

}  // namespace vorlek::app
