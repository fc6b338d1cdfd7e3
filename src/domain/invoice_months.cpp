/*
 * Maps a purchase date to an invoice key, and a key back to its closing and due dates. Both
 * directions take the extra month from closesBeforeItCharges, so they must change together.
 */
#include "domain/invoice_months.h"

#include "core/dates.h"
#include "domain/month_key.h"

#include <algorithm>

namespace vorlek {

namespace {

// The day of a (carried) month, limited to 1 .. the month's number of days.
QDate clampDay(qint64 year, qint64 month, qint64 day)
{
    return civilDate(year, month, std::clamp<qint64>(day, 1, daysInMonth(year, month)));
}

bool closesBeforeItCharges(qint64 closingDay, qint64 dueDay)
{
    return closingDay >= dueDay;
}

}  // namespace

QString invoiceMonthFor(QStringView isoDate, qint64 closingDay, qint64 dueDay)
{
    return invoiceMonthFor(parseIsoDate(isoDate), closingDay, dueDay);
}

QString invoiceMonthFor(QDate purchase, qint64 closingDay, qint64 dueDay)
{
    const QDate closing = clampDay(purchase.year(), purchase.month(), closingDay);
    qint64 month = purchase < closing ? purchase.month() : purchase.month() + 1;
    // With closing day 25 and due day 5, a purchase on 25 March is not before the closing: month
    // 4, then 5, the May invoice, which closes on 25 April. A December purchase can reach 14.
    if (closesBeforeItCharges(closingDay, dueDay)) {
        ++month;
    }
    return monthKey(purchase.year(), month);
}

QDate closingDateOf(QStringView key, qint64 closingDay, qint64 dueDay)
{
    const YearMonth due = parseMonthKey(key);
    // A January key can give month 0 here, with the year left unchanged.
    const qint64 month = closesBeforeItCharges(closingDay, dueDay) ? due.month - 1 : due.month;
    return clampDay(due.year, month, closingDay);
}

QDate dueDateOf(QStringView key, qint64 dueDay)
{
    const YearMonth due = parseMonthKey(key);
    return clampDay(due.year, due.month, dueDay);
}

}  // namespace vorlek
