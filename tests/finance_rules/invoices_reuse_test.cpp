/*
 * Checks that computing invoices with the help of an earlier result gives the same as computing
 * them without it. A generated list and three cards go through a chain of edits, and after each
 * one the invoices are made both ways and compared. The edits build on one another, and so do the
 * reused results.
 */
#include "domain/card_invoices.h"

#include "invoices_expect.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace vorlek {
namespace {

using namespace vorlek::test;

const QDate today{2024, 5, 10};

QList<CreditCard> cards()
{
    CreditCard archivedCard = creditCard("Z", 1, 10);
    archivedCard.archived = true;
    return {creditCard("C", 25, 5), creditCard("D", 3, 12), archivedCard};
}

// Entries over a few months on every card and none, paid and pending, some deleted.
QList<TransactionRecord> generated()
{
    // The fixed seed repeats the same list on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    const QStringList cardIds{"C", "D", "Z"};
    QList<TransactionRecord> list;
    for (int i = 0; i < 300; ++i) {
        // Months 01 to 05 and days 01 to 28, so the date exists in every month drawn.
        const QString date = QStringLiteral("2024-%1-%2").arg(1 + random() % 5, 2, 10, QLatin1Char('0')).arg(1 + random() % 28, 2, 10, QLatin1Char('0'));
        Entry entry = random() % 4 == 0 ? income(1 + random() % 5000, date) : expense(1 + random() % 5000, date);
        entry.id(QString::number(i));
        if (random() % 3 != 0) {
            // The invoice month, 02 to 06, is drawn apart from the date, so the two need not
            // agree.
            entry.card(cardIds.at(random() % 3), QStringLiteral("2024-%1").arg(2 + random() % 5, 2, 10, QLatin1Char('0')));
        }
        if (random() % 20 == 0) {
            entry.deleted();
        }
        list.append(entry);
    }
    return list;
}

// Invoices made from the previous ones after each edit must be those made from scratch.
TEST(InvoicesOfCards, MadeFromThePreviousOnesAreThoseMadeAfresh)
{
    using Edit = std::function<void(QList<TransactionRecord> &, QList<CreditCard> &)>;
    // Order matters: the edits index into the list, so clearing it has to come last.
    const std::pair<const char *, Edit> edits[] = {
        {"nothing", [](auto &, auto &) {}},
        {"amount of a card entry", [](auto &list, auto &) { list[1].amountCents += 7; }},
        {"entry moved to another invoice", [](auto &list, auto &) { list[1].invoiceMonth = QStringLiteral("2024-09"); }},
        {"entry moved to another card", [](auto &list, auto &) { list[1].cardId = QStringLiteral("D"); }},
        {"card entry deleted", [](auto &list, auto &) { list[3].deletedAt = DateTime::fromMillisecondsSinceEpoch(5, true); }},
        {"entry off its card", [](auto &list, auto &) { list[4].cardId.reset(); }},
        {"description only", [](auto &list, auto &) { list[5].description = QStringLiteral("novo"); }},
        {"entry added", [](auto &list, auto &) { list.insert(2, expense(10, "2024-05-02").card("C", "2024-06").id("new")); }},
        {"entry removed", [](auto &list, auto &) { list.removeAt(0); }},
        {"entries swapped", [](auto &list, auto &) { list.swapItemsAt(0, list.size() - 1); }},
        {"card's closing day", [](auto &, auto &cardList) { cardList[0].closingDay = 2; }},
        {"card archived", [](auto &, auto &cardList) { cardList[1].archived = true; }},
        {"card restored", [](auto &, auto &cardList) { cardList[2].archived = false; }},
        {"every entry gone", [](auto &list, auto &) { list.clear(); }},
    };
    QList<TransactionRecord> list = generated();
    QList<CreditCard> cardList = cards();
    // An empty previous result must work too, with nothing to reuse.
    Invoices previous = invoicesOfCards(cardList, list, today, Invoices{});
    expectSameInvoices(previous, invoicesOfCards(cardList, list, today));
    for (const auto &[name, edit] : edits) {
        SCOPED_TRACE(name);
        edit(list, cardList);
        Invoices next = invoicesOfCards(cardList, list, today, previous);
        expectSameInvoices(next, invoicesOfCards(cardList, list, today));
        // The reused result is carried on, not the fresh one, so an error in state kept between
        // edits can surface in a later step.
        previous = std::move(next);
    }
}

}  // namespace
}  // namespace vorlek
