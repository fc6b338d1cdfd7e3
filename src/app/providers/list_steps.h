#pragma once

// The emissions of a watched list as steps, so that a value derived from the list can tell what
// changed since the list it was made from: nothing (another input changed), the rows of one
// patch, or something it cannot know (a full read, a step it missed), which it then computes
// afresh.

#include "app/providers/async_value.h"
#include "data/database/list_changes.h"

#include <memory>
#include <optional>
#include <utility>

namespace vorlek::app {

template<typename R>
class ListStep {
public:
    ListStep(ListChanges<R> changes, const std::shared_ptr<const ListStep> &previous)
        : _changes(std::move(changes)), _previous(previous)
    {
    }

    // What changed from the list of step `from` to this one: nothing when `from` is this step,
    // this step's changes when it follows `from`, else none (compute afresh). A holder of `from`
    // keeps it alive, so the step it names is never another one at the same address.
    const ListChanges<R> *changesSince(const std::shared_ptr<const ListStep> &from) const
    {
        static const ListChanges<R> nothing{.everything = false, .before = {}, .after = {}};
        if (!from) {
            return nullptr;
        }
        if (from.get() == this) {
            return &nothing;
        }
        return !_changes.everything && _previous.lock() == from ? &_changes : nullptr;
    }

private:
    ListChanges<R> _changes;
    // Weak: only the values derived from a step keep it.
    std::weak_ptr<const ListStep> _previous;
};

// The latest step of one watched list, advanced with each emission before the list is handed on.
template<typename R>
struct ListFeed {
    std::shared_ptr<const ListStep<R>> latest;

    void advance(ListChanges<R> changes) { latest = std::make_shared<const ListStep<R>>(std::move(changes), latest); }
};

// What a value derived from the list remembers beside it: the step it was made at and its other
// inputs, which must be unchanged for the value to be updated from the step's changes.
template<typename R, typename Inputs>
struct StepMemo {
    std::shared_ptr<const ListStep<R>> step;
    Inputs inputs;
};

// The list's changes since the provider's `previous` value was made, when it was made at the
// memo's step from these same other inputs; none when the value must be computed afresh.
template<typename R, typename Inputs, typename Value>
const ListChanges<R> *changesSince(const StepMemo<R, Inputs> &memo, const std::shared_ptr<const ListStep<R>> &step,
                                   const Inputs &inputs, const std::optional<AsyncValue<Value>> &previous)
{
    if (!step || !previous || !previous->hasValue() || !(memo.inputs == inputs)) {
        return nullptr;
    }
    return step->changesSince(memo.step);
}

}  // namespace vorlek::app
