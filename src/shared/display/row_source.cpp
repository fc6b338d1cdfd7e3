/*
 * Finds the one run of rows that differs between two sources by trimming the ids they share at the
 * front, then at the back.
 */
#include "shared/display/row_source.h"

#include <algorithm>

namespace vorlek::ui {

RowSourceChange changeBetween(const RowSource *shown, const RowSource &next, int spliceLimit)
{
    if (shown == nullptr) {
        return {};
    }
    const int before = shown->size();
    const int after = next.size();
    const int common = std::min(before, after);
    int prefix = 0;
    while (prefix < common && shown->id(prefix) == next.id(prefix)) {
        ++prefix;
    }
    if (prefix == before && prefix == after) {
        return {.kind = RowSourceChange::Kind::same};
    }
    int suffix = 0;
    // Stopping at `common - prefix` keeps a row from being counted at both ends: a, b, c to a, x,
    // c trims one on each side and replaces one row at 1.
    while (suffix < common - prefix && shown->id(before - 1 - suffix) == next.id(after - 1 - suffix)) {
        ++suffix;
    }
    const int removed = before - prefix - suffix;
    const int inserted = after - prefix - suffix;
    if (removed > spliceLimit || inserted > spliceLimit || prefix + suffix == 0) {
        return {};
    }
    return {.kind = RowSourceChange::Kind::splice, .at = prefix, .removed = removed, .inserted = inserted};
}

}  // namespace vorlek::ui
