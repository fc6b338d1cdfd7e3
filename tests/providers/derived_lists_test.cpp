/*
 * Builds small invoice and transaction lists by hand and checks the payable and pending lists
 * derived from them, with no database or provider container. The payable case checks which
 * invoices stay and their order. The pending cases start with the plain derivation, then use it as
 * the reference for the two shortcuts: reusing a previous result and patching one from changed
 * rows. A shortcut must give the same list as deriving again from the whole new list, and the
 * patch may also decline to give one.
 */
#include "app/providers/data_providers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace vorlek;

namespace {

// Sets just the fields the payable rules depend on here; the others keep their defaults, so what
// remains to pay comes from charges less payments.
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
    // The closed invoice owes 1000 - 1000 = 0 and drops out, the open one owes 1 - 0 = 1 and
    // stays, and the future one drops out although it owes 9000.
    invoices[first.id] = {invoice(first, QDate(2024, 3, 10), 1000, 1000, InvoiceStatus::closed),
                          invoice(first, QDate(2024, 4, 10), 1, 0, InvoiceStatus::open),
                          invoice(first, QDate(2024, 5, 10), 9000, 0, InvoiceStatus::future)};
    // Both are overdue, but the first is overpaid by 100 and drops out, while the second still
    // owes 700 - 100 = 600. Its March due date puts it ahead of the first card's April invoice, so
    // the order runs across cards.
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
    // The copy keeps the pending status; a different type below must not exclude it.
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
    // The pending entries are a, c and d. Entries a and c share a date, so their relative order
    // can come only from the order of this list.
    const QList<TransactionRecord> base{entry("a", "2024-03-01", TransactionStatus::pending),
                                        entry("b", "2024-02-01", TransactionStatus::paid),
                                        entry("c", "2024-03-01", TransactionStatus::pending),
                                        entry("d", "2024-01-15", TransactionStatus::pending)};
    using Edit = std::function<void(QList<TransactionRecord> &)>;
    // The flag says whether the result must be the previous list itself. Editing b while it stays
    // paid leaves the pending entries alone, so the old list is kept. Swapping a and c alters no
    // field, yet it changes the order within their shared date and so needs a new list.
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
        // QList copies on write, so an edit detaches this copy and each case starts from the same
        // base.
        QList<TransactionRecord> list = base;
        edit(list);
        const QList<TransactionRecord> pending = app::pendingTransactions(list, before);
        EXPECT_EQ(pending, app::pendingTransactions(list));
        // Equal contents are not enough here: isSharedWith compares the underlying storage, so a
        // rebuilt list with the same entries fails a case marked as kept.
        EXPECT_EQ(pending.isSharedWith(before), kept);
    }
}

// Patched from the rows a change touched, the pending entries are those of the whole new list;
// an entry whose place among equal dates and creation instants only the database knows is refused.
TEST(DerivedLists, PendingEntriesPatchedFromTheChangedRows)
{
    const auto entry = [](const char *id, const char *date, qint64 created, TransactionStatus status) {
        TransactionRecord record;
        record.id = QString::fromLatin1(id);
        record.date = QString::fromLatin1(date);
        record.createdAt = DateTime::fromMicrosecondsSinceEpoch(created, true);
        record.status = status;
        return record;
    };
    const auto pending = TransactionStatus::pending;
    const auto paid = TransactionStatus::paid;
    // In the transaction list's order: newest date first, then newest created.
    const QList<TransactionRecord> base{entry("a", "2024-03-09", 5, pending), entry("b", "2024-03-09", 4, paid),
                                        entry("c", "2024-03-09", 3, pending), entry("d", "2024-02-01", 9, pending),
                                        entry("e", "2024-01-15", 1, paid)};
    struct Case {
        const char *name;
        std::vector<qsizetype> touched;  // positions in the base list
        std::function<void(TransactionRecord &)> change;
        std::vector<TransactionRecord> added;
        // False when the patch must return no value, leaving the caller to derive the list in
        // full.
        bool patched;
    };
    // Fills the slot for cases that touch no base row, where the loop below has nothing to call it
    // on.
    const auto none = [](TransactionRecord &) {};
    const Case cases[] = {
        {"amount of a pending entry", {2}, [](auto &t) { t.amountCents = 9; }, {}, true},
        {"paid entry made pending", {1}, [&](auto &t) { t.status = pending; }, {}, true},
        {"pending entry paid", {0}, [&](auto &t) { t.status = paid; }, {}, true},
        {"date moved", {3}, [](auto &t) { t.date = QStringLiteral("2024-04-01"); }, {}, true},
        {"entries deleted", {0, 3}, [](auto &t) { t.deletedAt = DateTime::fromMicrosecondsSinceEpoch(1, true); }, {}, true},
        {"entry added among equal dates", {}, none, {entry("n", "2024-03-09", 4, pending)}, true},
        {"entry tying another's date and creation", {}, none, {entry("n", "2024-03-09", 3, pending)}, false},
    };
    // ISO dates compare correctly as text. Two entries with equal date and creation are equivalent
    // under this order: added entry n at instant 4 ties only with b, which is paid, so its place
    // between a and c is still certain. At instant 3 it ties with the pending c, and the patch
    // must be refused.
    const auto listed = [](const TransactionRecord &a, const TransactionRecord &b) {
        return a.date > b.date || (a.date == b.date && a.createdAt > b.createdAt);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<TransactionRecord> list = base;
        std::vector<TransactionRecord> before;
        std::vector<TransactionRecord> after = c.added;
        for (const qsizetype at : c.touched) {
            before.push_back(base.at(at));
            TransactionRecord changed = base.at(at);
            c.change(changed);
            // A deleted row appears only among the old rows, an added one only among the new rows,
            // and an edited one in both.
            if (!changed.deletedAt) {
                after.push_back(changed);
            }
        }
        // Old versions leave by id before new ones go in, because a changed date can move a row: d
        // goes from fourth place to the front when its date becomes 2024-04-01.
        list.removeIf([&before](const TransactionRecord &t) {
            return std::any_of(before.cbegin(), before.cend(), [&t](const TransactionRecord &b) { return b.id == t.id; });
        });
        for (const TransactionRecord &t : after) {
            list.insert(std::upper_bound(list.begin(), list.end(), t, listed) - list.begin(), t);
        }
        // The patch sees the old pending list and the touched rows but not the new full list,
        // which serves only to compute the expected answer.
        const auto patched = app::patchedPendingTransactions(app::pendingTransactions(base), before, after);
        ASSERT_EQ(patched.has_value(), c.patched);
        if (patched) {
            EXPECT_EQ(*patched, app::pendingTransactions(list));
        }
    }
}
