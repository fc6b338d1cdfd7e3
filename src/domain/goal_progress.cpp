/*
 * Sums a goal's live entries and counts its months left in goalProgress; the result then derives
 * ratio, monthly saving and lateness from those two figures and the target.
 */
#include "domain/goal_progress.h"

#include "core/money.h"

#include "core/dates.h"

#include <algorithm>

namespace vorlek {

double GoalProgress::ratio() const
{
    // A target of zero or less cannot be divided by; it counts as full once the savings reach it.
    if (goal.targetCents <= 0) {
        return savedCents >= goal.targetCents ? 1.0 : 0.0;
    }
    return std::clamp(static_cast<double>(savedCents) / static_cast<double>(goal.targetCents), 0.0, 1.0);
}

std::optional<qint64> GoalProgress::perMonthCents() const
{
    if (!monthsLeft || savedCents >= goal.targetCents) {
        return std::nullopt;
    }
    const qint64 rest = goal.targetCents - savedCents;
    if (*monthsLeft <= 0) {
        return rest;
    }
    // Rounds up: 1000 cents over 3 months gives (1000 + 2) / 3 = 334. Both figures are positive
    // here.
    return (rest + *monthsLeft - 1) / *monthsLeft;
}

bool GoalProgress::late() const
{
    return monthsLeft && *monthsLeft <= 0 && savedCents < goal.targetCents;
}

qint64 monthsUntil(QDate from, QDate deadline)
{
    if (deadline < from) {
        return 0;
    }
    // December to the next January gives 12 + (1 - 12) + 1 = 2.
    return (qint64(deadline.year()) - from.year()) * 12 + (deadline.month() - from.month()) + 1;
}

GoalProgress goalProgress(const Goal &goal, const QList<GoalEntry> &entries, QDate reference)
{
    qint64 saved = 0;
    for (const GoalEntry &entry : entries) {
        if (entry.goalId == goal.id && !entry.deletedAt) {
            saved = addCents(saved, entry.amountCents);
        }
    }
    std::optional<qint64> monthsLeft;
    if (goal.deadline) {
        monthsLeft = monthsUntil(reference, parseIsoDate(*goal.deadline));
    }
    return {goal, saved, monthsLeft};
}

}  // namespace vorlek
