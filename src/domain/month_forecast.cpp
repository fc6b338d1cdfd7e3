/*
 * Works out the four figures of the month-end forecast with one pass over the transactions and one
 * over the invoices. The first overload only computes the balances and hands over to the second,
 * so the rules stand in one place. Each figure is summed on its own, and nothing here combines
 * them or applies a minus sign.
 */
#include "domain/month_forecast.h"

#include "core/money.h"

#include "core/dates.h"
#include "domain/balances.h"

namespace vorlek {

namespace {

// A row without an account, such as one that carries only a card, does not count here.
bool isPendingOnAccount(const TransactionRecord &t)
{
    return !t.deletedAt && t.status == TransactionStatus::pending && t.accountId;
}

bool stillOwes(const InvoiceSummary &invoice)
{
    return invoice.remainingCents() > 0 && invoice.status != InvoiceStatus::paid;
}

}  // namespace

MonthForecast monthEndForecast(const QList<Account> &accounts, const QList<InvoiceSummary> &invoices,
                               QDate reference, const QList<TransactionRecord> &transactions)
{
    return monthEndForecast(accounts, computeBalances(accounts, transactions), invoices, reference, transactions);
}

MonthForecast monthEndForecast(const QList<Account> &accounts, const Balances &balances,
                               const QList<InvoiceSummary> &invoices, QDate reference,
                               const QList<TransactionRecord> &transactions)
{
    const QString monthEnd = monthRange(reference).end;
    MonthForecast forecast;
    forecast.balanceCents = totalBalance(accounts, balances);
    for (const TransactionRecord &t : transactions) {
        // Dates are ISO text, so comparing the strings compares the days. There is no lower bound:
        // with a reference in April, a row still pending from March counts and one of 1 May does
        // not.
        if (!isPendingOnAccount(t) || t.date > monthEnd) {
            continue;
        }
        // Pending transfers and card payments match neither branch and change no figure.
        if (t.type == TransactionType::income) {
            forecast.pendingIncomeCents = addCents(forecast.pendingIncomeCents, t.amountCents);
        } else if (t.type == TransactionType::expense) {
            forecast.pendingExpenseCents = addCents(forecast.pendingExpenseCents, t.amountCents);
        }
    }
    for (const InvoiceSummary &invoice : invoices) {
        if (stillOwes(invoice) && invoice.dueIso() <= monthEnd) {
            forecast.unpaidInvoicesCents = addCents(forecast.unpaidInvoicesCents, invoice.remainingCents());
        }
    }
    return forecast;
}

}  // namespace vorlek
