/*
 * Checks how transactions in cents add up to account balances, totals and period figures. Fixture
 * builders make accounts and entries, computeBalances turns them into amounts by id, and
 * totalBalance sums those amounts over the accounts it is given. periodSummary and effectOn read
 * the entries directly, for a date range and for one account. CentsById is also tested by itself,
 * for equal ids in separate buffers, for moves and for iterating a temporary.
 */
#include "domain/balances.h"
#include "data/database/record_codec.h"

#include "records_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace vorlek {
namespace {

using namespace vorlek::test;

// A starts at 100000, loses 2550 and 5000 and ends at 92450, while B receives 5000, pays 30000 and
// ends at -25000. Pending and deleted entries count for nothing. A card purchase moves no
// account's money either: the card payment does that.
TEST(ComputeBalances, CountOnlyLivePaidEntries)
{
    const QList<Account> accounts{account("A", 100000), account("B", 0)};
    const QList<TransactionRecord> transactions{
        expense(2550, "2025-01-02").on("A"),
        expense(999, "2025-01-02").on("A").pending(),
        income(777, "2025-01-03").on("A").deleted(),
        transfer(5000, "2025-01-04").on("A").to("B"),
        expense(10000, "2025-01-05").card("C", "2025-02"),
        cardPayment(30000, "2025-01-06").on("B").card("C", "2025-01"),
    };
    const Balances balances = computeBalances(accounts, transactions);
    EXPECT_EQ(balances.value("A"), 100000 - 2550 - 5000);
    EXPECT_EQ(balances.value("B"), 5000 - 30000);
    // The card's id must not appear as if it were an account.
    EXPECT_EQ(balances.size(), 2);
    // The transfer cancels out between A and B, leaving 67450.
    EXPECT_EQ(totalBalance(accounts, balances), 100000 - 2550 - 30000);
}

// Read rows share the text of repeated ids; sums must not depend on whether two equal ids share
// a buffer, nor mix ids of one length that differ.
TEST(CentsById, SumsByTextWhateverBuffersTheIdsShare)
{
    // The same text as the id built for i = 1, so acc-01 collects from both sources: 3 × 102 from
    // its own turns and 36 × 1000 from this string, 36306 in all.
    const QString shared = QStringLiteral("acc-01");
    CentsById sums;
    // A plain map keyed by text serves as the reference for the sums.
    std::map<QString, qint64> expected;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 12; ++i) {
            // Twelve ids of one length (more than are remembered), each also as a fresh copy.
            const QString id = QStringLiteral("acc-%1").arg(i, 2, 10, QLatin1Char('0'));
            sums.add(id, i + 1);
            // This constructor copies the characters, giving an equal id in a buffer of its own.
            sums.add(QString(id.constData(), id.size()), 100);
            sums.add(shared, 1000);
            expected[id] += i + 101;
            expected[shared] += 1000;
        }
    }
    for (const auto &[id, cents] : expected) {
        EXPECT_EQ(sums.value(id), cents) << id.toStdString();
    }
    EXPECT_EQ(sums.size(), 12);

    // The map is used again after the move. The 5 added to the new one must not reach the moved
    // entries, which keep their old sum.
    CentsById moved = std::move(sums);
    sums = CentsById();
    sums.add(shared, 5);
    EXPECT_EQ(sums.value(shared), 5);
    EXPECT_EQ(moved.value(shared), expected[shared]);
}

// `for (x : figures().entries())` must not iterate a list that died with its map.
TEST(CentsById, EntriesOfATemporaryOutliveIt)
{
    // On a temporary, entries() returns the list by value, and on a const lvalue it returns a
    // reference, which avoids a copy.
    static_assert(!std::is_reference_v<decltype(std::declval<CentsById>().entries())>);
    static_assert(std::is_reference_v<decltype(std::declval<const CentsById &>().entries())>);
    const auto make = [] {
        CentsById sums;
        sums.add(QStringLiteral("cat-a"), 250);
        return sums;
    };
    QList<CentsById::Entry> seen;
    // The loop keeps alive what entries() returns, but the map from make() may be gone before the
    // first pass. A reference into it would dangle.
    for (const auto &entry : make().entries()) {
        seen.append(entry);
    }
    EXPECT_EQ(seen, (QList<CentsById::Entry>{{QStringLiteral("cat-a"), 250}}));
}

// A file altered from outside can hold any amount its checks let through: sums stop at the ends
// of the range instead of wrapping round to a figure of the other sign.
TEST(ComputeBalances, HugeStoredAmountsSaturateInsteadOfWrapping)
{
    // The qualifier is needed because the variable's own name already hides the account() builder
    // here.
    const Account account = test::account(QStringLiteral("acc"));
    const QList<TransactionRecord> entries{test::expense(5'000'000'000'000'000'000LL, QStringLiteral("2025-01-05")).on(account.id).id(QStringLiteral("t1")),
                                           test::expense(5'000'000'000'000'000'000LL, QStringLiteral("2025-01-06")).on(account.id).id(QStringLiteral("t2"))};
    // Two expenses of 5e18 make 1e19, beyond the 9.22e18 or so that a qint64 holds. The balance
    // stops at the minimum and the expense figure, which is positive, at the maximum.
    const Balances balances = computeBalances({account}, entries);
    EXPECT_EQ(balances.value(account.id), std::numeric_limits<qint64>::min());
    EXPECT_EQ(totalBalance({account}, balances), std::numeric_limits<qint64>::min());
    EXPECT_EQ(periodSummary(entries, u"0000-01-01", u"9999-12-31").expense, std::numeric_limits<qint64>::max());
}

TEST(ComputeBalances, KeepAccountsFirstThenIdsInTheOrderTheyContribute)
{
    const QList<Account> accounts{account("B", 10), archived(account("A", 20))};
    const QList<TransactionRecord> transactions{
        income(5, "2025-01-01").on("Z"),
        transfer(3, "2025-01-02").on("B").to("Y"),
        income(1, "2025-01-03").on("Z"),
    };
    const Balances balances = computeBalances(accounts, transactions);
    // Accounts come first in the order given, even the archived A with no entries. Unknown ids
    // follow by first contribution: Z gets 5, Y gets 3, and the later 1 for Z raises it to 6
    // without moving it.
    const QList<Balances::Entry> expected{{"B", 7}, {"A", 20}, {"Z", 6}, {"Y", 3}};
    EXPECT_EQ(balances.entries(), expected);
    // Archived accounts and ids of no given account are computed but not totalled.
    EXPECT_EQ(totalBalance(accounts, balances), 7);
    // The total reads the balances passed in, not the accounts' opening amounts, so B still gives
    // 7. Z has a balance but its account is deleted.
    EXPECT_EQ(totalBalance({account("B"), deleted(account("Z"))}, balances), 7);
    // An account without a balance counts as zero.
    EXPECT_EQ(totalBalance({account("missing")}, balances), 0);
}

// March expense is 10000 - 3000 + 400 = 7400. An income on a card is a refund and lowers expense,
// while the 50000 on an account is real income. Transfers and card payments are left out, since
// the purchases behind a payment were already counted.
TEST(PeriodSummary, CountsCardPurchasesAsExpenseAndRefundsAgainstIt)
{
    const QList<TransactionRecord> transactions{
        expense(10000, "2025-03-01").card("C", "2025-04"),
        income(3000, "2025-03-15").card("C", "2025-04"),
        income(50000, "2025-03-31").on("A"),
        expense(400, "2025-03-10").on("A"),
        transfer(7000, "2025-03-10").on("A").to("B"),
        cardPayment(7000, "2025-03-10").on("A").card("C", "2025-03"),
        expense(1, "2025-02-28").on("A"),
        expense(1, "2025-04-01").on("A"),
        expense(1, "2025-03-10").on("A").pending(),
        income(1, "2025-03-10").on("A").deleted(),
    };
    // Both ends are inclusive, as the entries on the 1st and the 31st show. The entry's own date
    // decides, not the invoice month it is billed in.
    EXPECT_EQ(periodSummary(transactions, u"2025-03-01", u"2025-03-31"), (PeriodSummary{7400, 50000}));
    // The wider range adds the one-cent expenses of 28 February and 1 April, giving 7402.
    EXPECT_EQ(periodSummary(transactions, u"0000-01-01", u"9999-12-31"), (PeriodSummary{7402, 50000}));
    // Refunds may outweigh purchases.
    EXPECT_EQ(periodSummary({income(3000, "2025-03-15").card("C", "2025-04")}, u"2025-03-01", u"2025-03-31"),
              (PeriodSummary{-3000, 0}));
}

TEST(EffectOn, SignsAnEntryInTheViewOfOneAccount)
{
    const TransactionRecord paidTransfer = transfer(5000, "2025-01-01").on("A").to("B");
    // A transfer to its own account nets to zero, and one without a source still credits its
    // target. An account that the entry doesn't name sees 0.
    const std::tuple<TransactionRecord, QString, qint64> cases[] = {
        {paidTransfer, "A", -5000},
        {paidTransfer, "B", 5000},
        {paidTransfer, "C", 0},
        {transfer(5000, "2025-01-01").on("A").to("A"), "A", 0},
        {transfer(5000, "2025-01-01").to("B"), "B", 5000},
        {transfer(5000, "2025-01-01").on("A").to("B").pending(), "A", 0},
        {income(10, "2025-01-01").on("A"), "A", 10},
        {income(10, "2025-01-01").on("A").deleted(), "A", 0},
        {expense(10, "2025-01-01").on("A"), "A", -10},
        {cardPayment(10, "2025-01-01").on("A").card("C", "2025-01"), "A", -10},
        {expense(10, "2025-01-01").card("C", "2025-02"), "A", 0},
    };
    for (const auto &[entry, accountId, cents] : cases) {
        EXPECT_EQ(effectOn(accountId, entry), cents) << codec::recordText(entry).toStdString() << " on " << accountId.toStdString();
    }
}

}  // namespace
}  // namespace vorlek
