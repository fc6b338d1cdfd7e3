#pragma once

#include "domain/records.h"

#include <QDate>
#include <QList>

namespace vorlek {

// Expense and income of one month; `month` is its first day.
struct MonthTotals {
    qint64 expense = 0;
    qint64 income = 0;
    QDate month;

    friend bool operator==(const MonthTotals &, const MonthTotals &) = default;
};

// The total balance at the end of one month; `month` is its first day.
struct MonthBalance {
    qint64 balance = 0;
    QDate month;

    friend bool operator==(const MonthBalance &, const MonthBalance &) = default;
};

// The first days of the n months that end with the month of `reference`, oldest first.
QList<QDate> lastMonths(QDate reference, int count);

// The period summary of each given month, in the given order.
QList<MonthTotals> monthlyTotals(const QList<TransactionRecord> &transactions, const QList<QDate> &monthStarts);

// The total balance at the end of each given month (ascending months), over the accounts as
// they stand now: an account archived today is left out of every point.
QList<MonthBalance> balanceHistory(const QList<Account> &accounts, const QList<TransactionRecord> &transactions,
                                   const QList<QDate> &monthStarts);

}  // namespace vorlek
