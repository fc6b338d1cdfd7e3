#pragma once

#include "shared/display/list_row.h"

#include <QString>

namespace vorlek::ui {

// The rows of a list too long to build whole: each row is built when a view asks for it. A
// source never changes once made, so a worker may build or compare one while the interface
// thread shows another. Ids follow `ListRow`'s rule (unique within the list).
class RowSource {
public:
    virtual ~RowSource() = default;

    virtual int size() const = 0;
    virtual QString id(int position) const = 0;
    virtual bool isHeading(int position) const = 0;
    virtual ListRow row(int position) const = 0;
};

// How a new source follows the one shown, worked out where the new one was made, so that the
// interface thread applies it without comparing ids: the same ids (a repaint; selection and scroll
// stay), one run of rows replaced by another (rows around it keep their selection), or anything
// else (a reset).
struct RowSourceChange {
    enum class Kind { same, splice, reset };
    Kind kind = Kind::reset;
    // For a splice: from `at`, `removed` rows of the shown source give way to `inserted` rows.
    int at = 0;
    int removed = 0;
    int inserted = 0;

    friend bool operator==(const RowSourceChange &, const RowSourceChange &) = default;
};

// The change from `shown` (none: nothing shown yet) to `next`, by id. A replaced run longer than
// `spliceLimit` rows on either side is a reset: past that, announcing rows one run at a time
// costs the view more than starting afresh.
RowSourceChange changeBetween(const RowSource *shown, const RowSource &next, int spliceLimit = 512);

}  // namespace vorlek::ui
