#pragma once

#include "shared/display/row_list_model.h"

#include <utility>

namespace vorlek::ui {

// Turns an asynchronous list value into a snapshot of rows. `value` is anything shaped like the
// providers' asynchronous values (`isLoading`, `hasError`, `latest`, `errorPointer`), so the kit
// does not depend on the provider layer; `toRows` maps the list to its rows (a pure function).
// A list that reloads after it once arrived stays ready with its last rows, as a failed one
// keeps them under its error.
template<typename AsyncList, typename ToRows>
ListSnapshot listSnapshot(const AsyncList &value, ToRows &&toRows)
{
    ListSnapshot snapshot;
    const auto &latest = value.latest();
    if (latest.has_value()) {
        snapshot.rows = std::forward<ToRows>(toRows)(*latest);
    }
    if (value.hasError()) {
        snapshot.status = ListStatus::error;
        snapshot.error = value.errorPointer();
    } else if (value.isLoading() && !latest.has_value()) {
        snapshot.status = ListStatus::loading;
    } else {
        snapshot.status = ListStatus::ready;
    }
    return snapshot;
}

// Applies a list value to a model in one step.
template<typename AsyncList, typename ToRows>
void bindList(RowListModel &model, const AsyncList &value, ToRows &&toRows)
{
    model.apply(listSnapshot(value, std::forward<ToRows>(toRows)));
}

}  // namespace vorlek::ui
