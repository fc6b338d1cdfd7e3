#pragma once

#include "domain/records.h"
#include "domain/balances.h"
#include "domain/card_invoices.h"

#include <QDate>
#include <QList>

namespace vorlek {

// The month-end forecast; the dashboard shows balance + pending income − pending expense −
// unpaid invoices.
struct MonthForecast {
    qint64 balanceCents = 0;
    qint64 pendingIncomeCents = 0;
    qint64 pendingExpenseCents = 0;
    qint64 unpaidInvoicesCents = 0;

    friend bool operator==(const MonthForecast &, const MonthForecast &) = default;
};

// The total balance now, the live pending account income and expenses dated up to the end of
// the month of `reference` (overdue ones included), and what the unpaid invoices due by then
// still owe.
MonthForecast monthEndForecast(const QList<Account> &accounts, const QList<InvoiceSummary> &invoices,
                               QDate reference, const QList<TransactionRecord> &transactions);

// The same over balances already computed from these accounts and transactions
// (`computeBalances`), which spares a walk over a large list.
MonthForecast monthEndForecast(const QList<Account> &accounts, const Balances &balances,
                               const QList<InvoiceSummary> &invoices, QDate reference,
                               const QList<TransactionRecord> &transactions);

}  // namespace vorlek
