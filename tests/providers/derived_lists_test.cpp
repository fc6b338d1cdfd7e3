#include "app/providers/data_providers.h"

#include <gtest/gtest.h>

#include <functional>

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

// Given the previous list, the pending entries are still those of the current one, and the
// previous list itself only when nothing pending changed.
TEST(DerivedLists, PendingEntriesFromThePreviousListFollowEveryChange)
{
    const auto entry = [](const char *id, const char *date, TransactionStatus status) {
        TransactionRecord record;
        record.id = QString::fromLatin1(id);
        record.date = QString::fromLatin1(date);
        record.status = status;
        return record;
    };
    const QList<TransactionRecord> base{entry("a", "2024-03-01", TransactionStatus::pending),
                                        entry("b", "2024-02-01", TransactionStatus::paid),
                                        entry("c", "2024-03-01", TransactionStatus::pending),
                                        entry("d", "2024-01-15", TransactionStatus::pending)};
    using Edit = std::function<void(QList<TransactionRecord> &)>;
    const std::tuple<const char *, Edit, bool> cases[] = {
        {"nothing", [](auto &) {}, true},
        {"a paid entry", [](auto &list) { list[1].amountCents = 9; }, true},
        {"a pending amount", [](auto &list) { list[0].amountCents = 9; }, false},
        {"a pending date", [](auto &list) { list[3].date = QStringLiteral("2024-04-01"); }, false},
        {"an entry paid", [](auto &list) { list[2].status = TransactionStatus::paid; }, false},
        {"an entry pending", [](auto &list) { list[1].status = TransactionStatus::pending; }, false},
        {"equal dates swapped", [](auto &list) { list.swapItemsAt(0, 2); }, false},
        {"every entry gone", [](auto &list) { list.clear(); }, false},
    };
    const QList<TransactionRecord> before = app::pendingTransactions(base);
    for (const auto &[name, edit, kept] : cases) {
        SCOPED_TRACE(name);
        QList<TransactionRecord> list = base;
        edit(list);
        const QList<TransactionRecord> pending = app::pendingTransactions(list, before);
        EXPECT_EQ(pending, app::pendingTransactions(list));
        EXPECT_EQ(pending.isSharedWith(before), kept);
    }
}
