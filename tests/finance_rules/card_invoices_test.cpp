/*
 * Checks how a card's transactions are grouped into monthly invoices and what state each invoice
 * is in on a given day. invoicesOf takes the card, the entries and today's date, and returns
 * summaries ordered by month key, including today's invoice even when it is empty. invoicesOfCards
 * does the same for several cards, currentInvoice picks from a list already built, and limitUsed
 * adds up the card's debt over all its invoices. Today is passed as an argument, so the expected
 * states don't depend on the real date.
 */
#include "domain/card_invoices.h"

#include "records_fixture.h"

#include <gtest/gtest.h>

namespace vorlek {
namespace {

using namespace vorlek::test;

// Closes on the 25th and is due on the 5th. Since the due day comes before the closing day, it
// falls in the following month, and the key names the due month: 2024-04 closes on 25 March and is
// due on 5 April.
const CreditCard card = creditCard("C", 25, 5);

// Builds the card's full list and picks one month from it. A missing key is recorded as a failure
// and an empty summary is returned, because gtest's fatal assertions can't be used in a function
// that returns a value.
InvoiceSummary invoiceOn(const QList<TransactionRecord> &transactions, const QString &key, QDate today)
{
    for (const InvoiceSummary &invoice : invoicesOf(card, transactions, today)) {
        if (invoice.monthKey == key) {
            return invoice;
        }
    }
    ADD_FAILURE() << "no invoice " << key.toStdString();
    return {};
}

TEST(InvoiceStatus, FollowsTheClosingAndDueDates)
{
    const QList<TransactionRecord> unpaid{expense(10000, "2024-03-01").card("C", "2024-04")};
    QList<TransactionRecord> paidInFull = unpaid;
    paidInFull.append(cardPayment(10000, "2024-03-30").on("A").card("C", "2024-04"));
    // The dates sit on both sides of each change. The invoice opens on the previous closing day,
    // 25 February, and is already closed on 25 March itself. The due day, 5 April, still counts as
    // on time, and the invoice is overdue from the 6th.
    const std::tuple<QDate, InvoiceStatus> cases[] = {
        {{2024, 2, 20}, InvoiceStatus::future}, {{2024, 2, 25}, InvoiceStatus::open},
        {{2024, 3, 24}, InvoiceStatus::open},   {{2024, 3, 25}, InvoiceStatus::closed},
        {{2024, 4, 5}, InvoiceStatus::closed},  {{2024, 4, 6}, InvoiceStatus::overdue},
    };
    for (const auto &[today, status] : cases) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(invoiceOn(unpaid, "2024-04", today).status, status);
        // Full payment outranks the dates, even before the invoice has opened.
        EXPECT_EQ(invoiceOn(paidInFull, "2024-04", today).status, InvoiceStatus::paid);
    }
}

// With a total of -3000 nothing is owed, yet that alone doesn't make the invoice paid. It goes
// through open and closed like the others and turns paid, not overdue, once the due date has
// passed.
TEST(InvoiceStatus, OfAnInvoiceThatChargesNothingFollowsOnlyItsDates)
{
    const QList<TransactionRecord> refundOnly{income(3000, "2024-03-01").card("C", "2024-04")};
    EXPECT_EQ(invoiceOn(refundOnly, "2024-04", {2024, 3, 1}).status, InvoiceStatus::open);
    EXPECT_EQ(invoiceOn(refundOnly, "2024-04", {2024, 4, 5}).status, InvoiceStatus::closed);
    EXPECT_EQ(invoiceOn(refundOnly, "2024-04", {2024, 4, 6}).status, InvoiceStatus::paid);
    EXPECT_EQ(invoiceOn(refundOnly, "2024-04", {2024, 3, 1}).remainingCents(), -3000);
}

TEST(InvoicesOf, GroupsLiveCardEntriesByTheirKey)
{
    // The entries are out of date order on purpose, to exercise the sorting of items. The last
    // three must be ignored: one is deleted, one belongs to another card and one has no card.
    const QList<TransactionRecord> transactions{
        expense(100, "2024-03-01").card("C", "2024-04").id("old"),
        expense(200, "2024-03-20").card("C", "2024-04").id("new"),
        income(50, "2024-03-10").card("C", "2024-04").id("refund"),
        cardPayment(120, "2024-04-02").on("A").card("C", "2024-04").id("payment"),
        transfer(999, "2024-03-12").on("A").card("C", "2024-04").id("transfer"),
        // An installment dated in March that its key puts in June.
        expense(300, "2024-03-01").card("C", "2024-06").id("installment"),
        expense(1, "2024-03-01").card("C", "2024-04").deleted(),
        expense(1, "2024-03-01").card("other", "2024-04"),
        expense(1, "2024-03-01").on("A"),
    };
    const QList<InvoiceSummary> invoices = invoicesOf(card, transactions, {2024, 3, 28});
    // Stops the test here if the count is wrong, as the lines below index the list.
    ASSERT_EQ(invoices.size(), 3);
    EXPECT_EQ(invoices[0].monthKey, "2024-04");
    // 28 March is past the closing day, so new purchases already go to the invoice due in May.
    EXPECT_EQ(invoices[1].monthKey, "2024-05");  // today's invoice, empty
    EXPECT_EQ(invoices[2].monthKey, "2024-06");

    const InvoiceSummary &april = invoices[0];
    EXPECT_EQ(april.card, card);
    EXPECT_EQ(april.closingDate, QDate(2024, 3, 25));
    EXPECT_EQ(april.dueDate, QDate(2024, 4, 5));
    EXPECT_EQ(april.dueIso(), "2024-04-05");
    EXPECT_EQ(april.chargesCents, 300);
    EXPECT_EQ(april.creditsCents, 50);
    EXPECT_EQ(april.paymentsCents, 120);
    // The total is charges less credits, 300 - 50 = 250, and the payment of 120 leaves 130. The
    // transfer enters none of these sums.
    EXPECT_EQ(april.totalCents(), 250);
    EXPECT_EQ(april.remainingCents(), 130);
    EXPECT_EQ(april.status, InvoiceStatus::closed);
    QStringList itemIds;
    for (const TransactionRecord &item : april.items()) {
        itemIds.append(item.id);
    }
    // Newest first, from 2 April back to 1 March. The transfer is listed although it didn't change
    // the amounts.
    EXPECT_EQ(itemIds, (QStringList{"payment", "new", "transfer", "refund", "old"}));

    EXPECT_EQ(invoices[1].status, InvoiceStatus::open);
    EXPECT_EQ(invoices[2].status, InvoiceStatus::future);
    EXPECT_EQ(invoices[2].chargesCents, 300);
}

// Flattens summaries to one line each, with month, charges/credits/payments, status label and item
// count, so that two lists compare as text and a mismatch is readable.
QString describe(const QList<InvoiceSummary> &invoices)
{
    QStringList lines;
    for (const InvoiceSummary &invoice : invoices) {
        lines.append(QStringLiteral("%1 %2/%3/%4 %5 %6 entries")
                         .arg(invoice.monthKey)
                         .arg(invoice.chargesCents)
                         .arg(invoice.creditsCents)
                         .arg(invoice.paymentsCents)
                         .arg(label(invoice.status))
                         .arg(invoice.itemCount()));
    }
    return lines.join('\n');
}

TEST(InvoicesOfCards, EqualsInvoicesOfEachCardThatIsNotArchived)
{
    // Archived but with an entry of its own, so its absence from the result comes from the flag
    // and not from a lack of data.
    CreditCard stored = creditCard("S", 10, 10);
    stored.archived = true;
    const QList<CreditCard> cards{card, creditCard("D", 3, 10), stored};
    const QList<TransactionRecord> transactions{
        expense(100, "2024-03-01").card("C", "2024-04").id("c1"),
        expense(200, "2024-03-02").card("D", "2024-04").id("d1"),
        income(20, "2024-03-02").card("D", "2024-04").id("d2"),
        expense(300, "2024-03-02").card("S", "2024-04").id("s1"),
        expense(400, "2024-03-02").card("D", "2024-05").id("d3").deleted(),
        expense(500, "2024-03-02").card("C", "2024-06").id("c2"),
    };
    const QDate today(2024, 3, 28);
    const auto byCard = invoicesOfCards(cards, transactions, today);
    EXPECT_EQ(byCard.size(), 2);
    EXPECT_FALSE(byCard.contains("S"));
    // The combined call has to agree with the single-card call for each card.
    EXPECT_EQ(describe(byCard.value("C")), describe(invoicesOf(card, transactions, today)));
    EXPECT_EQ(describe(byCard.value("D")), describe(invoicesOf(cards[1], transactions, today)));
    // A literal result, so that two equally wrong lists can't pass. This card closes on the 3rd
    // and is due on the 10th of the same month, so on 28 March the April invoice is still open.
    // The deleted d3 doesn't bring a May invoice into being.
    EXPECT_EQ(describe(byCard.value("D")).toStdString(), "2024-04 200/20/0 Aberta 2 entries");
}

TEST(InvoicesOf, GivesACardWithoutEntriesItsCurrentInvoice)
{
    // 26 December is one day past closing, so the current invoice closes on 25 January and is due
    // in February of the next year.
    const QList<InvoiceSummary> invoices = invoicesOf(card, {}, {2024, 12, 26});
    ASSERT_EQ(invoices.size(), 1);
    EXPECT_EQ(invoices[0].monthKey, "2025-02");
    EXPECT_EQ(invoices[0].status, InvoiceStatus::open);
    EXPECT_EQ(invoices[0].totalCents(), 0);
    EXPECT_EQ(invoices[0].itemCount(), 0);
}

// 100 charged and 150 paid leaves -50. The invoice is paid although 2 March is before its closing
// day, unlike one that holds just a refund.
TEST(InvoicesOf, MarksAnOverpaidInvoicePaid)
{
    const InvoiceSummary invoice = invoiceOn({expense(100, "2024-03-01").card("C", "2024-04"),
                                              cardPayment(150, "2024-03-02").on("A").card("C", "2024-04")},
                                             "2024-04", {2024, 3, 2});
    EXPECT_EQ(invoice.remainingCents(), -50);
    EXPECT_EQ(invoice.status, InvoiceStatus::paid);
}

TEST(CurrentInvoice, IsTheSummaryOfTodaysKey)
{
    const QDate today(2024, 3, 28);
    // The list holds April, which has the purchase, and the empty May invoice for today.
    const QList<InvoiceSummary> invoices = invoicesOf(card, {expense(1, "2024-03-01").card("C", "2024-04")}, today);
    const auto current = currentInvoice(card, invoices, today);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->monthKey, "2024-05");
    // The summary is looked up in the list and not created, so an empty list gives no result.
    EXPECT_FALSE(currentInvoice(card, {}, today));
}

// 1000 + 1000 - 300 - 200 = 1500. Purchases on later invoices already use the limit, and refunds
// and payments free it. The transfer, the deleted entry and those outside this card don't count.
TEST(LimitUsed, CountsEveryInvoiceAndNeverGoesBelowZero)
{
    const QList<TransactionRecord> transactions{
        expense(1000, "2024-03-01").card("C", "2024-04"),
        expense(1000, "2024-03-01").card("C", "2024-05"),
        income(300, "2024-03-02").card("C", "2024-04"),
        cardPayment(200, "2024-04-02").on("A").card("C", "2024-04"),
        transfer(5000, "2024-04-02").on("A").card("C", "2024-04"),
        expense(5000, "2024-03-01").card("C", "2024-04").deleted(),
        expense(5000, "2024-03-01").card("other", "2024-04"),
        expense(5000, "2024-03-01").on("A"),
    };
    EXPECT_EQ(limitUsed(card, transactions), 1500);
    // Paying 300 against 100 would give -200, which is reported as 0.
    EXPECT_EQ(limitUsed(card, {expense(100, "2024-03-01").card("C", "2024-04"),
                               cardPayment(300, "2024-03-01").on("A").card("C", "2024-04")}),
              0);
}

}  // namespace
}  // namespace vorlek
