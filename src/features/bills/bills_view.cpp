/*
 * Turns pending entries and card invoices into what the bills page shows, using functions that
 * keep no state. shownBills filters first, and its result feeds both billFigures and billItems;
 * groupByDue then splits the sorted items for the list. Dates are compared as ISO text, which
 * sorts in calendar order as long as each is a full year-month-day.
 */
#include "features/bills/bills_view.h"

#include "core/dates.h"

#include <algorithm>

namespace vorlek::features {

bool matchesKind(const TransactionRecord &entry, BillKind kind)
{
    switch (kind) {
    case BillKind::pay:
        // Whatever is not income counts as pay, so transfers appear under this kind too.
        return entry.type != TransactionType::income;
    case BillKind::receive:
        return entry.type == TransactionType::income;
    case BillKind::all:
        break;
    }
    return true;
}

ShownBills shownBills(const QList<TransactionRecord> &pending, const QList<InvoiceSummary> &invoices,
                      bool cardsModuleOn, BillKind kind)
{
    ShownBills shown;
    for (const auto &entry : pending) {
        if (matchesKind(entry, kind)) {
            shown.entries.append(entry);
        }
    }
    // Invoices are money owed, so the receive kind leaves them out.
    if (cardsModuleOn && kind != BillKind::receive) {
        shown.invoices = invoices;
    }
    return shown;
}

BillFigures billFigures(const ShownBills &shown, QStringView todayIso, QStringView monthEndIso)
{
    BillFigures figures;
    for (const auto &entry : shown.entries) {
        const bool byMonthEnd = QStringView(entry.date) <= monthEndIso;
        // Transfers add to none of the figures. With today 2025-12-10 and the month ending on
        // 2025-12-31, an expense due 2025-12-05 adds to both the amount to pay and the overdue
        // total, and one due 2026-01-02 to neither.
        if (entry.type == TransactionType::expense) {
            if (byMonthEnd) {
                figures.toPayCents += entry.amountCents;
            }
            if (QStringView(entry.date) < todayIso) {
                figures.overdueCents += entry.amountCents;
            }
        } else if (entry.type == TransactionType::income && byMonthEnd) {
            figures.toReceiveCents += entry.amountCents;
        }
    }
    for (const auto &invoice : shown.invoices) {
        const QString due = invoice.dueIso();
        if (QStringView(due) <= monthEndIso) {
            figures.toPayCents += invoice.remainingCents();
        }
        if (QStringView(due) < todayIso) {
            figures.overdueCents += invoice.remainingCents();
        }
    }
    return figures;
}

QList<BillItem> billItems(const ShownBills &shown)
{
    QList<BillItem> items;
    items.reserve(shown.entries.size() + shown.invoices.size());
    for (const auto &entry : shown.entries) {
        items.append(BillItem{entry.date, entry});
    }
    for (const auto &invoice : shown.invoices) {
        items.append(BillItem{invoice.dueIso(), invoice});
    }
    // The stable sort keeps items of the same date in the order they were appended: entries first,
    // then invoices.
    std::stable_sort(items.begin(), items.end(), [](const BillItem &a, const BillItem &b) { return a.date < b.date; });
    return items;
}

QList<BillGroup> groupByDue(const QList<BillItem> &items, QStringView todayIso)
{
    QList<BillGroup> groups;
    // This order is the order of the groups on screen. Items keep their sorting inside a group,
    // and a status without items gets no group.
    for (const auto status : {DueStatus::overdue, DueStatus::today, DueStatus::soon, DueStatus::later}) {
        BillGroup group{status, {}};
        for (const auto &item : items) {
            if (dueStatus(item.date, todayIso) == status) {
                group.items.append(item);
            }
        }
        if (!group.items.isEmpty()) {
            groups.append(std::move(group));
        }
    }
    return groups;
}

QString groupHeader(DueStatus status, qsizetype count)
{
    QString label;
    switch (status) {
    case DueStatus::overdue:
        label = QStringLiteral("Vencidas");
        break;
    case DueStatus::today:
        label = QStringLiteral("Vencem hoje");
        break;
    case DueStatus::soon:
        label = QStringLiteral("Próximos 7 dias");
        break;
    case DueStatus::later:
        label = QStringLiteral("Mais adiante");
        break;
    }
    return QStringLiteral("%1 (%2)").arg(label).arg(count);
}

QDate shiftMonth(QDate firstOfMonth, int months)
{
    // Starting from day 1 avoids clamping to a shorter month, as from 31 January to 28 February.
    // Year changes are carried over by addMonths.
    return QDate(firstOfMonth.year(), firstOfMonth.month(), 1).addMonths(months);
}

QString calendarTitle(QDate firstOfMonth)
{
    QString title = formatMonthYear(firstOfMonth);
    // Guards the access to the first character, which an empty title does not have.
    if (!title.isEmpty()) {
        title[0] = title[0].toUpper();
    }
    return title;
}

// Sunday gives 7 % 7 = 0 blanks, Monday 1 and Saturday 6.
int leadingBlankCells(QDate firstOfMonth)
{
    // Qt counts Monday 1 … Sunday 7; the grid starts on Sunday.
    return QDate(firstOfMonth.year(), firstOfMonth.month(), 1).dayOfWeek() % 7;
}

}  // namespace vorlek::features
