/*
 * Classes a due date by comparing ISO texts, which sort as dates do; only the limit seven days
 * ahead needs calendar arithmetic.
 */
#include "domain/due_status.h"

#include "core/dates.h"

namespace vorlek {

DueStatus dueStatus(QStringView dueDate, QStringView today)
{
    if (dueDate < today) {
        return DueStatus::overdue;
    }
    if (dueDate == today) {
        return DueStatus::today;
    }
    const QDate day = parseIsoDate(today);
    const QString limit = toIsoDate(civilDate(day.year(), day.month(), day.day() + 7));
    return dueDate > limit ? DueStatus::later : DueStatus::soon;
}

}  // namespace vorlek
