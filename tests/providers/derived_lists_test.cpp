#include "app/providers/data_providers.h"

#include <gtest/gtest.h>

using namespace vorlek;

namespace {

InvoiceSummary invoice(const CreditCard &card, QDate due, qint64 charges, qint64 payments, InvoiceStatus status)
{
    InvoiceSummary summary;
    summary.card = card;
    summary.dueDate = due;
    summary.chargesCents = charges;
    summary.paymentsCents = payments;
    summary.status = status;
    return summary;
}

}  // namespace

TEST(DerivedLists, PayableInvoicesOweSomethingAndAreNeitherFutureNorPaid)
{
    CreditCard first;
    first.id = QStringLiteral("a");
    CreditCard second;
    second.id = QStringLiteral("b");
    QHash<QString, QList<InvoiceSummary>> invoices;
    invoices[first.id] = {invoice(first, QDate(2024, 3, 10), 1000, 1000, InvoiceStatus::closed),
                          invoice(first, QDate(2024, 4, 10), 1, 0, InvoiceStatus::open),
                          invoice(first, QDate(2024, 5, 10), 9000, 0, InvoiceStatus::future)};
    invoices[second.id] = {invoice(second, QDate(2024, 2, 5), 500, 600, InvoiceStatus::overdue),
                           invoice(second, QDate(2024, 3, 5), 700, 100, InvoiceStatus::overdue)};

    const auto payable = app::payableInvoices(invoices, {first, second});
    ASSERT_EQ(payable.size(), 2);
    EXPECT_EQ(payable[0].dueDate, QDate(2024, 3, 5)) << "earliest due first";
    EXPECT_EQ(payable[1].remainingCents(), 1) << "one cent left still counts";
    EXPECT_TRUE(app::payableInvoices({}, {}).isEmpty());
}

TEST(DerivedLists, PendingEntriesOfAnyTypeEarliestFirst)
{
    TransactionRecord march;
    march.date = QStringLiteral("2024-03-01");
    march.status = TransactionStatus::pending;
    TransactionRecord february = march;
    february.date = QStringLiteral("2024-02-28");
    february.type = TransactionType::income;
    TransactionRecord paid = march;
    paid.status = TransactionStatus::paid;

    const auto pending = app::pendingTransactions({march, paid, february});
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(pending[0].date, QStringLiteral("2024-02-28"));
    EXPECT_EQ(pending[1].date, QStringLiteral("2024-03-01"));
}
