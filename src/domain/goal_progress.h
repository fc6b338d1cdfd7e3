#pragma once

#include "domain/records.h"

#include <QDate>
#include <QList>

#include <optional>

namespace vorlek {

// One savings goal measured on a reference day.
struct GoalProgress {
    Goal goal;
    // The sum of the goal's live entries; negative when more was taken out than put in.
    qint64 savedCents = 0;
    // Months left to the deadline, both the current and the deadline's month counted; none
    // without deadline.
    std::optional<qint64> monthsLeft;

    // Saved over target, clamped to 0 .. 1.
    double ratio() const;
    // What is still to save per month, rounded up to a cent; the whole rest once the deadline
    // has passed; none without deadline or once the target is reached.
    std::optional<qint64> perMonthCents() const;
    // The deadline has passed and the target is not reached.
    bool late() const;
};

// Months from `from` to `deadline`, both months counted; 0 when the deadline is before `from`.
// On 20 May a deadline of 31 May gives 1, 1 June 2, 19 May 0.
qint64 monthsUntil(QDate from, QDate deadline);

// The goal's progress over its live entries. Raises the errors of `parseIsoDate` when the
// deadline is not a business date.
GoalProgress goalProgress(const Goal &goal, const QList<GoalEntry> &entries, QDate reference);

}  // namespace vorlek
