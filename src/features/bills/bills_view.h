#pragma once

#include "domain/records.h"
#include "domain/card_invoices.h"
#include "domain/due_status.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <variant>

namespace vorlek::features {

// How the bills screen presents its items, and which of them it shows.
enum class BillsView { list, calendar };
enum class BillKind { all, pay, receive };

// The kind filter over pending entries: pay keeps everything but income (transfers and card
// payments included), receive keeps income only.
bool matchesKind(const TransactionRecord &entry, BillKind kind);

// The pending entries and payable invoices the screen shows under a kind. Invoices need the
// preferences known with the cards module on, and never show under receive.
struct ShownBills {
    QList<TransactionRecord> entries;
    QList<InvoiceSummary> invoices;
};
ShownBills shownBills(const QList<TransactionRecord> &pending, const QList<InvoiceSummary> &invoices,
                      bool cardsModuleOn, BillKind kind);

// The month-end figures of the current month: what is still to pay and to receive up to its
// last day (earlier months' overdue items included) and what is overdue today. Transfers and
// card payments count in none.
struct BillFigures {
    qint64 toPayCents = 0;
    qint64 toReceiveCents = 0;
    qint64 overdueCents = 0;
};
BillFigures billFigures(const ShownBills &shown, QStringView todayIso, QStringView monthEndIso);

// One item of the list or calendar: a pending entry or a payable invoice, with the ISO date
// it sorts, groups and shows under.
struct BillItem {
    QString date;
    std::variant<TransactionRecord, InvoiceSummary> item;

    const TransactionRecord *entry() const { return std::get_if<TransactionRecord>(&item); }
    const InvoiceSummary *invoice() const { return std::get_if<InvoiceSummary>(&item); }
};
// Every entry then every invoice, sorted by date (stable, so one date keeps that order).
QList<BillItem> billItems(const ShownBills &shown);

// The items by due status, in the screen's fixed order; empty groups are left out.
struct BillGroup {
    DueStatus status;
    QList<BillItem> items;
};
QList<BillGroup> groupByDue(const QList<BillItem> &items, QStringView todayIso);
// "Vencidas (3)".
QString groupHeader(DueStatus status, qsizetype count);

// The calendar: the month shown (always its first day), moved one month at a time.
QDate shiftMonth(QDate firstOfMonth, int months);
// "Março de 2025".
QString calendarTitle(QDate firstOfMonth);
// Empty cells before day 1, Sunday first.
int leadingBlankCells(QDate firstOfMonth);
inline constexpr std::array<const char *, 7> weekdayInitials{"D", "S", "T", "Q", "Q", "S", "S"};

}  // namespace vorlek::features
