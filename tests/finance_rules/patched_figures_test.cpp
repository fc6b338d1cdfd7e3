// Figures updated from the rows a change touched must be those computed afresh from the new
// list, and a change whose place in the list only the database knows must be refused.
#include "core/dates.h"
#include "domain/budget_progress.h"
#include "domain/card_invoices.h"

#include "invoices_expect.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace vorlek {
namespace {

using namespace vorlek::test;

// Fixed so that May 2024 is the current month, inside the March to June span of the generated
// dates.
const QDate today{2024, 5, 10};

DateTime created(qint64 n)
{
    // Steps of n are one millisecond apart, so different n never tie.
    return DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'000'000LL + n * 1000, true);
}

bool listedBefore(const TransactionRecord &a, const TransactionRecord &b)
{
    // Newest date first, then newest creation. Dates are ISO text, so comparing strings compares
    // days. Two entries equal in both are not before each other, as std::lower_bound requires.
    return a.date > b.date || (a.date == b.date && a.createdAt > b.createdAt);
}

// The live entries in the transaction list's order, changed as a watch reports it: the old record
// of each touched row and the new record of each row now in the list.
class WatchedList {
public:
    // Rows go in through place, not add, so the starting entries are not reported as changes.
    WatchedList()
    {
        std::mt19937 random(11);
        const QStringList cards{"C", "D", "Z"};
        for (int i = 0; i < 240; ++i) {
            const QString date = QStringLiteral("2024-%1-%2").arg(3 + random() % 4, 2, 10, QLatin1Char('0')).arg(1 + random() % 28, 2, 10, QLatin1Char('0'));
            Entry entry = random() % 4 == 0 ? income(1 + random() % 5000, date) : expense(1 + random() % 5000, date);
            entry.id(QStringLiteral("e%1").arg(i)).category(random() % 2 ? "food" : "home");
            if (random() % 3 == 0) {
                // Card entries take their own month as invoice month, so the invoices start out
                // between 2024-03 and 2024-06.
                entry.card(cards.at(random() % 3), date.left(7));
            } else {
                entry.on(random() % 2 ? "A" : "B");
                if (random() % 6 == 0) {
                    entry.pending();
                }
            }
            TransactionRecord record = entry;
            record.createdAt = created(i);
            place(record);
        }
        // The one transfer in the list, with a fixed id so that an edit can name it. Its creation
        // number 500 lies beyond the 0 to 239 used above.
        TransactionRecord move = transfer(900, "2024-05-03").on("A").to("B").id("x");
        move.createdAt = created(500);
        place(move);
    }

    const QList<TransactionRecord> &rows() const { return _rows; }
    const std::vector<TransactionRecord> &before() const { return _before; }
    const std::vector<TransactionRecord> &after() const { return _after; }

    void clearChanges()
    {
        // Has to run before each edit; otherwise the rows of the last one would be reported, and
        // counted, a second time.
        _before.clear();
        _after.clear();
    }
    void edit(const QString &id, const std::function<void(TransactionRecord &)> &change)
    {
        // The id may refer to a row inside _rows, as when a caller passes rows().at(n).id, so it
        // must not be read after the erase below.
        const auto at = std::find_if(_rows.begin(), _rows.end(), [&id](const TransactionRecord &row) { return row.id == id; });
        ASSERT_NE(at, _rows.end()) << id.toStdString();
        TransactionRecord record = *at;
        _before.push_back(record);
        // The row is taken out and inserted again rather than changed in place, because a new date
        // can move it elsewhere in the order.
        _rows.erase(at);
        change(record);
        // A soft-deleted record leaves the list and appears only in before; any other edit shows
        // up in both before and after.
        if (!record.deletedAt) {
            add(record);
        }
    }
    void add(const TransactionRecord &record)
    {
        place(record);
        _after.push_back(record);
    }
    // The id of the first entry that matches.
    QString find(const std::function<bool(const TransactionRecord &)> &match) const
    {
        // The result is dereferenced directly, so the predicate must match at least one row.
        return std::find_if(_rows.cbegin(), _rows.cend(), match)->id;
    }

private:
    void place(const TransactionRecord &record)
    {
        // Keeps _rows sorted, which lower_bound itself relies on. A record that ties with a row is
        // put ahead of it.
        _rows.insert(std::lower_bound(_rows.begin(), _rows.end(), record, listedBefore), record);
    }

    QList<TransactionRecord> _rows;
    std::vector<TransactionRecord> _before;
    std::vector<TransactionRecord> _after;
};

// Which rule refuses the change, leaving the figures to be computed afresh.
enum class Refused { byNone, byLedger, byInvoices };

struct Edit {
    const char *name;
    std::function<void(WatchedList &)> apply;
    // Names the one patch function that must return no value for this edit; the test of the other
    // one still expects a result.
    Refused refused = Refused::byNone;
};

bool onCard(const TransactionRecord &t, const char *card)
{
    // An entry without a card compares unequal to any id, so no separate check is needed.
    return t.cardId == QString::fromLatin1(card);
}

// The edits run in this order on one list, and some need what earlier ones left: the 2024-11
// invoice is created before its entry is deleted, and h1 is added before it is removed.
std::vector<Edit> edits()
{
    // Changes the first match in list order, that is, the newest. The edits capture this lambda by
    // copy because they outlive the call to edits().
    const auto oneOf = [](WatchedList &list, auto match, auto change) { list.edit(list.find(match), change); };
    return {
        {"amount of a paid account entry", [=](WatchedList &l) {
             oneOf(l, [](const auto &t) { return t.accountId && t.status == TransactionStatus::paid; }, [](auto &t) { t.amountCents += 13; });
         }},
        {"amount of a card purchase", [=](WatchedList &l) {
             oneOf(l, [](const auto &t) { return onCard(t, "C"); }, [](auto &t) { t.amountCents = 1; });
         }},
        {"date into this month", [=](WatchedList &l) {
             // As text, "2024-04-28" sorts below "2024-05" while "2024-05-01" sorts above it, so
             // this finds an entry from before May.
             oneOf(l, [](const auto &t) { return t.date < QStringLiteral("2024-05"); }, [](auto &t) { t.date = QStringLiteral("2024-05-30"); });
         }},
        {"date out of this month", [=](WatchedList &l) {
             oneOf(l, [](const auto &t) { return t.date.startsWith(QStringLiteral("2024-05")) && !t.cardId; },
                 [](auto &t) { t.date = QStringLiteral("2024-02-01"); });
         }},
        {"status to pending", [=](WatchedList &l) {
             oneOf(l, [](const auto &t) { return t.accountId && t.status == TransactionStatus::paid; },
                 [](auto &t) { t.status = TransactionStatus::pending; });
         }},
        {"account", [=](WatchedList &l) {
             oneOf(l, [](const auto &t) { return t.accountId == QStringLiteral("A"); }, [](auto &t) { t.accountId = QStringLiteral("B"); });
         }},
        {"category and type", [=](WatchedList &l) {
             oneOf(l, [](const auto &t) { return t.date.startsWith(QStringLiteral("2024-05")) && t.type == TransactionType::expense; },
                 [](auto &t) {
                     // No generated entry uses this category, and the type flips as well, so the
                     // old category has to lose the amount without the new one gaining an expense.
                     t.categoryId = QStringLiteral("gifts");
                     t.type = TransactionType::income;
                 });
         }},
        {"transfer", [=](WatchedList &l) { l.edit(QStringLiteral("x"), [](auto &t) { t.amountCents = 5; }); }},
        {"card and invoice", [=](WatchedList &l) {
             oneOf(l, [](const auto &t) { return onCard(t, "D"); }, [](auto &t) {
                 t.cardId = QStringLiteral("C");
                 // Generated invoices end at 2024-06, so this both shrinks an invoice of D and
                 // opens a new one on C.
                 t.invoiceMonth = QStringLiteral("2024-11");
             });
         }},
        {"entry of an archived card", [=](WatchedList &l) {
             oneOf(l, [](const auto &t) { return onCard(t, "Z"); }, [](auto &t) { t.amountCents = 2; });
         }},
        {"the only entry of an invoice deleted", [=](WatchedList &l) {
             // Leaves the 2024-11 invoice without entries, and the patched result must then match
             // what a fresh computation makes of that month.
             l.edit(l.find([](const auto &t) { return t.invoiceMonth == QStringLiteral("2024-11"); }),
                 [](auto &t) { t.deletedAt = created(1); });
         }},
        {"soft delete", [=](WatchedList &l) {
             oneOf(l, [](const auto &t) { return t.status == TransactionStatus::pending; }, [](auto &t) { t.deletedAt = created(2); });
         }},
        {"new entries", [](WatchedList &l) {
             TransactionRecord purchase = expense(321, "2024-05-09").card("D", "2024-12").category("food").id("n1");
             purchase.createdAt = created(600);
             l.add(purchase);
             TransactionRecord salary = income(5000, "2024-05-05").on("A").id("n2");
             salary.createdAt = created(601);
             l.add(salary);
         }},
        {"many rows", [=](WatchedList &l) {
             for (int i = 0; i < 30; ++i) {
                 // Rows 0, 5, up to 145. Date and creation stay the same, so each row returns to
                 // its place and the next index reaches a different one. The first adds 0, a
                 // change whose old and new records are equal.
                 l.edit(l.rows().at(i * 5).id, [i](auto &t) { t.amountCents += i; });
             }
         }},
        {"money of an id that is not an account", [=](WatchedList &l) {
             oneOf(l, [](const auto &t) { return t.accountId == QStringLiteral("B") && t.status == TransactionStatus::paid; },
                 [](auto &t) { t.accountId = QStringLiteral("gone"); });
         }, Refused::byLedger},
        {"card entry tying another's date and creation", [](WatchedList &l) {
             const TransactionRecord &other = *std::find_if(l.rows().cbegin(), l.rows().cend(), [](const auto &t) { return onCard(t, "C"); });
             TransactionRecord twin = expense(5, other.date).card("C", *other.invoiceMonth).id("twin");
             // With date and creation both equal, listedBefore cannot separate the two, and place
             // puts the twin ahead of the entry it copies.
             twin.createdAt = other.createdAt;
             l.add(twin);
         }},
        {"card entries whose sum passes the 64-bit range", [](WatchedList &l) {
             for (const char *id : {"h1", "h2"}) {
                 // Two of these make 12 * 10^18, above the 64-bit maximum of about 9.22 * 10^18.
                 // The March date keeps them out of the current month's spending.
                 TransactionRecord huge = expense(6'000'000'000'000'000'000LL, "2024-03-02").card("C", "2024-03").id(id);
                 // The list grows by one between the two, so their creation times differ.
                 huge.createdAt = created(700 + l.rows().size());
                 l.add(huge);
             }
         }},
        {"one of them deleted, from a sum that stopped at the end of the range", [](WatchedList &l) {
             // Subtracting cannot undo a sum that stopped at the limit: 9.22 * 10^18 less 6 *
             // 10^18 leaves about 3.22 * 10^18, although h2 alone is 6 * 10^18. Only a fresh
             // computation gets it right.
             l.edit(QStringLiteral("h1"), [](auto &t) { t.deletedAt = created(3); });
         }, Refused::byInvoices},
    };
}

TEST(PatchedLedgerFigures, AreThoseOfTheWholeNewList)
{
    const QList<Account> accounts{account("A", 1000), account("B", -50)};
    WatchedList list;
    LedgerFigures previous = ledgerFigures(accounts, list.rows(), today);
    for (const Edit &edit : edits()) {
        SCOPED_TRACE(edit.name);
        list.clearChanges();
        edit.apply(list);
        const LedgerFigures fresh = ledgerFigures(accounts, list.rows(), today);
        const auto patched = patchedLedgerFigures(previous, accounts, list.rows(), list.before(), list.after(), today);
        // Checks both ways: a patch must be refused where the edit says so and must be given
        // everywhere else.
        ASSERT_EQ(patched.has_value(), edit.refused != Refused::byLedger);
        if (patched) {
            EXPECT_EQ(patched->balances, fresh.balances);
            EXPECT_EQ(patched->monthSpending, fresh.monthSpending);
        }
        // Starting the next edit from the fresh figures tests each patch on its own, and works
        // after a refusal, when there is no patched value to carry on.
        previous = fresh;
    }
}

TEST(PatchedInvoicesOfCards, AreThoseOfTheWholeNewList)
{
    CreditCard archivedCard = creditCard("Z", 1, 10);
    archivedCard.archived = true;
    const QList<CreditCard> cards{creditCard("C", 25, 5), creditCard("D", 3, 12), archivedCard};
    WatchedList list;
    Invoices previous = invoicesOfCards(cards, list.rows(), today);
    for (const Edit &edit : edits()) {
        SCOPED_TRACE(edit.name);
        list.clearChanges();
        edit.apply(list);
        const Invoices fresh = invoicesOfCards(cards, list.rows(), today);
        // Unlike the ledger patch, this one is not given the new list: it has only the previous
        // invoices and the touched rows to work from.
        const auto patched = patchedInvoicesOfCards(cards, today, previous, list.before(), list.after());
        ASSERT_EQ(patched.has_value(), edit.refused != Refused::byInvoices);
        if (patched) {
            expectSameInvoices(*patched, fresh);
        }
        previous = fresh;
    }
}

}  // namespace
}  // namespace vorlek
