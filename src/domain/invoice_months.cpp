#include "domain/invoice_months.h"

#include "core/dates.h"
#include "domain/month_key.h"

#include <algorithm>

namespace vorlek {

namespace {

// The day of a (carried) month, limited to 1 .. the month's number of days.
QDate clampDay(qint64 year, qint64 month, int day)
{
    return civilDate(year, month, std::clamp(day, 1, daysInMonth(year, month)));
}

bool closesBeforeItCharges(int closingDay, int dueDay)
{
    return closingDay >= dueDay;
}

}  // namespace

QString invoiceMonthFor(QStringView isoDate, int closingDay, int dueDay)
{
    const QDate purchase = parseIsoDate(isoDate);
    const QDate closing = clampDay(purchase.year(), purchase.month(), closingDay);
    qint64 month = purchase < closing ? purchase.month() : purchase.month() + 1;
    if (closesBeforeItCharges(closingDay, dueDay)) {
        ++month;
    }
    return monthKey(purchase.year(), month);
}

QDate closingDateOf(QStringView key, int closingDay, int dueDay)
{
    const YearMonth due = parseMonthKey(key);
    const qint64 month = closesBeforeItCharges(closingDay, dueDay) ? due.month - 1 : due.month;
    return clampDay(due.year, month, closingDay);
}

QDate dueDateOf(QStringView key, int dueDay)
{
    const YearMonth due = parseMonthKey(key);
    return clampDay(due.year, due.month, dueDay);
}

}  // namespace vorlek
