// The reports' ledger read from the entries summed on the worker must give every figure the
// ledger of the whole entry list gives, and so the plain rules: on generated profiles written in
// three orders, after every kind of change, ties on date and creation instant included.
#include "core/clock.h"
#include "core/dates.h"
#include "data/database/profile_file.h"
#include "data/repositories/report_entries.h"
#include "domain/budget_progress.h"
#include "support/coro.h"
#include "support/damaged_rows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vorlek::test {
namespace {

const QByteArray key = QByteArrayLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");

// Newest first. The rowid settles entries that tie on both date and creation instant; without it
// their order would be undefined, and with it the order in which categories are first met.
const Query everyLiveEntry{.where = QStringLiteral("deleted_at IS NULL"), .args = {},
                           .orderBy = QStringLiteral("date DESC, stamp_micros(created_at) DESC, rowid")};

// Instants are counted in seconds from one fixed moment, so a larger argument means created later:
// `stamp(2)` is one second after `stamp(1)`.
DateTime stamp(qint64 seconds)
{
    return DateTime::fromMicrosecondsSinceEpoch(1'740'000'000'000'000LL + seconds * 1'000'000LL, true);
}

// The bounds are compared as text. Among them are a single day, a year before the first entry, and
// a range that ends before it starts. "2026-03" sorts before "2026-03-01", so that range still
// takes in the whole of March.
const QList<std::pair<QString, QString>> ranges{
    {"2025-01-01", "2027-12-31"}, {"2025-06-01", "2025-06-30"}, {"2026-02-01", "2026-02-28"},
    {"2025-03-17", "2026-02-05"},  // any first and last day, not whole months
    {"2026-03-15", "2026-03-15"}, {"2024-01-01", "2024-12-31"}, {"2026-06-01", "2026-05-01"},
    {"2026-03", "2026-04-30"},  // a text out of shape, compared as it is
};

// Chosen for their edges: a 31st, which shorter months lack, months of 2030 after the last entry,
// months out of order with gaps between them, and no months at all.
const QList<QList<QDate>> monthLists{
    lastMonths(QDate(2026, 12, 16), 12), lastMonths(QDate(2025, 6, 10), 6), lastMonths(QDate(2025, 1, 31), 6),
    lastMonths(QDate(2030, 5, 1), 6), {QDate(2026, 5, 1), QDate(2026, 3, 1), QDate(2026, 7, 1)}, {},
};

// Accounts counted, archived and deleted (an id the accounts list does not hold), categories
// and a card, then entries of every kind on random days of three years: paid and pending, live
// and deleted, purchases and refunds on the card, transfers, entries without a category, and
// creation instants drawn from few values, so that many entries tie on date and instant.
class ReportEntriesTest : public ::testing::Test {
public:
    // The order in which the same kind of entries are written. It decides their rowids, so rowids
    // that follow the generation order, run against it or have no relation to it are all covered.
    enum class Order { asGenerated, reversed, shuffled };

    // Also called directly by the test that starts over with an empty database for each order.
    void SetUp() override { db = run(openProfileDatabase(folder.file(QStringLiteral("profile.db")), key, clock)); }
    // The pointer is empty if opening failed, so it is checked before closing.
    void TearDown() override
    {
        if (db) {
            run(db->close());
        }
    }

    // Fills an empty database in one transaction. The seed fixes the sequence of draws, so adding,
    // removing or moving a `pick` changes all entries drawn after it.
    void generate(unsigned seed, int count, Order order)
    {
        std::mt19937 random(seed);
        // Gives 0 to bound - 1; the bound must be above zero, as it is the divisor.
        const auto pick = [&random](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
        std::vector<Account> accounts;
        // a0 and a1 are ordinary, a2 is archived and a3 is deleted. Their starting balances
        // differ, 1000 to 4000 cents, so a mix-up of accounts shows in the balance history.
        for (int i = 0; i < 4; ++i) {
            accounts.push_back({.id = QStringLiteral("a%1").arg(i), .createdAt = stamp(0), .updatedAt = stamp(0),
                                .deletedAt = i == 3 ? std::optional(stamp(1)) : std::nullopt, .name = QStringLiteral("Conta %1").arg(i),
                                .type = AccountType::checking, .color = 0xFF000000, .icon = QStringLiteral("bank"),
                                .initialBalanceCents = 1000 * (i + 1), .archived = i == 2, .sortOrder = i});
        }
        std::vector<Category> categories;
        for (int i = 0; i < 7; ++i) {
            categories.push_back({.id = QStringLiteral("c%1").arg(i), .createdAt = stamp(0), .updatedAt = stamp(0),
                                  .name = QStringLiteral("Categoria %1").arg(i), .kind = CategoryKind::expense,
                                  .icon = QStringLiteral("food"), .color = 0xFF000000});
        }
        const CreditCard card{.id = QStringLiteral("k0"), .createdAt = stamp(0), .updatedAt = stamp(0), .name = QStringLiteral("Cartão"),
                              .brand = CardBrand::visa, .color = 0xFF000000, .limitCents = 100000, .closingDay = 5, .dueDay = 12};
        // One draw in five gives no account, and one in five gives a3, the deleted account that
        // the list of accounts leaves out.
        const auto accountId = [&pick]() -> std::optional<QString> {
            const int n = pick(5);
            return n == 4 ? std::nullopt : std::optional(QStringLiteral("a%1").arg(n));
        };
        std::vector<TransactionRecord> entries;
        for (int i = 0; i < count; ++i) {
            // With 3000 entries the instants come from 1001 values and the dates from 1098 days,
            // the last of which fall in early January 2028, past the end of the widest range. On
            // average about four pairs share both, which is why one of the changes below inserts a
            // tie on purpose. The amount is at least 1 cent.
            TransactionRecord t{.id = QStringLiteral("t%1").arg(i), .createdAt = stamp(pick(count / 3 + 1)), .updatedAt = stamp(0),
                                .amountCents = 1 + pick(100000), .date = toIsoDate(QDate(2025, 1, 1).addDays(pick(3 * 366)))};
            t.status = pick(8) == 0 ? TransactionStatus::pending : TransactionStatus::paid;
            if (pick(15) == 0) {
                t.deletedAt = stamp(2);
            }
            if (pick(6) > 0) {
                t.categoryId = QStringLiteral("c%1").arg(pick(7));
            }
            switch (pick(5)) {
            case 0:
                t.type = TransactionType::income;
                t.accountId = accountId();
                break;
            case 1:
                // The two accounts are drawn apart from each other, so a transfer may have the
                // same account on both sides, or lack one or both.
                t.type = TransactionType::transfer;
                t.accountId = accountId();
                t.toAccountId = accountId();
                break;
            case 2:
                t.type = TransactionType::cardPayment;
                t.accountId = accountId();
                t.cardId = card.id;
                break;
            case 3:
                // About a third of these card entries are income, which stands for a refund; the
                // rest are purchases.
                t.type = pick(3) == 0 ? TransactionType::income : TransactionType::expense;
                t.cardId = card.id;
                break;
            default:
                t.type = TransactionType::expense;
                t.accountId = accountId();
            }
            entries.push_back(std::move(t));
        }
        // Reordering comes after all the draws, so it changes only the order of writing and not
        // what an entry holds.
        if (order == Order::reversed) {
            std::reverse(entries.begin(), entries.end());
        } else if (order == Order::shuffled) {
            std::shuffle(entries.begin(), entries.end(), random);
        }
        // The accounts, categories and card go in before the entries that name them. The entries
        // are inserted in list order, so their rowids follow that order.
        run(db->transaction([accounts, categories, card, entries](TransactionContext &tx) {
            for (const Account &account : accounts) {
                tx.insert(account);
            }
            for (const Category &category : categories) {
                tx.insert(category);
            }
            tx.insert(card);
            for (const TransactionRecord &entry : entries) {
                tx.insert(entry);
            }
        }));
    }

    // The figures of the read against those of the ledger of the whole list, as the screen had it,
    // and of the plain rules, which stop at the ends of the 64-bit range where the ledger's
    // running sums wrap: only within the range are those the same.
    void expectSameFigures(const std::string &what, bool withinRange = true)
    {
        // The traces add the change, and further down the range or month list, to any failure,
        // since the same checks run for many combinations.
        SCOPED_TRACE(what);
        // Leaves out the deleted account but keeps archived ones, so some entries point to an
        // account that neither ledger is given.
        const auto accountRows = run(db->select<Account>(
            Query{.where = QStringLiteral("deleted_at IS NULL"), .args = {}, .orderBy = QStringLiteral("sort_order, name")}));
        const QList<Account> accounts(accountRows.begin(), accountRows.end());
        const auto rows = run(db->select<TransactionRecord>(everyLiveEntry));
        const QList<TransactionRecord> list(rows.begin(), rows.end());
        const ReportLedger whole(list, accounts);
        // Both ledgers get the same accounts, so a difference can come only from how the entries
        // were read and summed.
        const ReportLedgerRead read = run(db->transaction([accounts](TransactionContext &tx) { return readReportLedger(tx, accounts); }));
        // Stops here when there is no ledger, as the checks below dereference it.
        ASSERT_NE(read.ledger, nullptr);
        for (const auto &[first, last] : ranges) {
            SCOPED_TRACE((first + QStringLiteral("..") + last).toStdString());
            EXPECT_EQ(read.ledger->periodSummary(first, last), whole.periodSummary(first, last));
            // Same categories, amounts and order (the order in which a walk of the list meets them).
            EXPECT_EQ(read.ledger->spendingByCategory(first, last), whole.spendingByCategory(first, last));
            if (withinRange) {
                EXPECT_EQ(read.ledger->periodSummary(first, last), periodSummary(list, first, last));
                EXPECT_EQ(read.ledger->spendingByCategory(first, last), spendingByCategory(list, first, last));
            }
        }
        for (const QList<QDate> &months : monthLists) {
            // For the empty list `value(0)` gives an invalid date instead of reading past the end.
            SCOPED_TRACE(toIsoDate(months.value(0)).toStdString());
            EXPECT_EQ(read.ledger->monthlyTotals(months), whole.monthlyTotals(months));
            EXPECT_EQ(read.ledger->balanceHistory(months), whole.balanceHistory(months));
            if (withinRange) {
                EXPECT_EQ(read.ledger->monthlyTotals(months), monthlyTotals(list, months));
                EXPECT_EQ(read.ledger->balanceHistory(months), balanceHistory(accounts, list, months));
            }
        }
        // The spoiled rows must be reported exactly, by rowid: an empty list as long as no change
        // has spoiled one.
        EXPECT_EQ(read.unreadable, unreadable);
    }

    // The first match by rowid, so the same seed picks the same entry on each run. The condition
    // must match at least one row, as the first result is taken without a check.
    TransactionRecord someEntry(const QString &where)
    {
        return run(db->select<TransactionRecord>(Query{.where = where, .args = {}, .orderBy = QStringLiteral("rowid"), .limit = 1})).at(0);
    }

    void edit(const QString &id, TransactionsCompanion change)
    {
        run(db->update(change, Query{.where = QStringLiteral("id = ?"), .args = {id}}));
    }

    // Writes one paid entry, on account a0 or on the card, never on both. The counter gives ids
    // new1, new2 and so on, which cannot clash with the generated t0, t1.
    void insert(TransactionType type, const QString &date, qint64 cents, const DateTime &created, std::optional<QString> category,
                bool onCard = false)
    {
        TransactionRecord entry{.id = QStringLiteral("new%1").arg(++inserted), .createdAt = created, .updatedAt = created,
                                .type = type, .amountCents = cents, .date = date, .categoryId = std::move(category),
                                .status = TransactionStatus::paid};
        if (onCard) {
            entry.cardId = QStringLiteral("k0");
        } else {
            entry.accountId = QStringLiteral("a0");
        }
        run(db->insert(entry));
    }

    // Declared before the database so that it is destroyed after it; the folder must outlive the
    // file opened inside it.
    TempFolder folder;
    std::shared_ptr<const Clock> clock = std::make_shared<FixedClock>(DateTime::fromLocal(QDate(2025, 6, 10), QTime(12, 0)));
    std::unique_ptr<AppDatabase> db;
    // The rowids of the live rows that make no entry, as the read must name them.
    std::vector<qint64> unreadable;
    int inserted = 0;
};

// One step of the long test: what to call it in a failure, what to do to the fixture, and whether
// the sums still fit in 64 bits afterwards. Where they do not, the plain rules are left out of the
// comparison.
struct Change {
    const char *name;
    std::function<void(ReportEntriesTest &)> write;
    bool withinRange = true;
};

// The steps build on one another within a round, so their order matters: the oversized amounts are
// undone by the step after them, and the deletion of all rows comes last.
std::vector<Change> everyKindOfChange()
{
    using T = ReportEntriesTest;
    return {
        {"insert at the top", [](T &c) { c.insert(TransactionType::expense, QStringLiteral("2027-12-30"), 1234, stamp(9999), QStringLiteral("c6")); }},
        {"insert in the middle", [](T &c) { c.insert(TransactionType::income, QStringLiteral("2025-11-03"), 777, stamp(5), std::nullopt); }},
        {"two entries tying on date and creation instant, newest of a range's last day", [](T &c) {
             // Which of their categories a walk meets first, only their rowids tell.
             for (const char *category : {"c4", "c3"}) {
                 // c4 is written first and so has the lower rowid. Both entries are created later
                 // than any other and fall on the last day of the June 2025 range, so they are the
                 // first a walk of that range meets, c4 before c3.
                 c.insert(TransactionType::expense, QStringLiteral("2025-06-30"), 50, stamp(99999), QString::fromLatin1(category));
             }
         }},
        {"a refund on the card", [](T &c) { c.insert(TransactionType::income, QStringLiteral("2026-03-15"), 500, stamp(7), QStringLiteral("c2"), true); }},
        {"edit that moves a row across months", [](T &c) {
             // The row leaves a month before June 2025 and lands on the last day of the February
             // 2026 range, so one sum must shrink and another grow.
             c.edit(c.someEntry(QStringLiteral("deleted_at IS NULL AND status = 'paid' AND date < '2025-06-01'")).id,
                    {.date = QStringLiteral("2026-02-28")});
         }},
        {"edit of a category", [](T &c) {
             c.edit(c.someEntry(QStringLiteral("deleted_at IS NULL AND type = 'expense' AND category_id IS NOT NULL")).id,
                    {.categoryId = std::optional<QString>(QStringLiteral("c5"))});
         }},
        {"paid to pending", [](T &c) {
             c.edit(c.someEntry(QStringLiteral("deleted_at IS NULL AND status = 'paid'")).id, {.status = TransactionStatus::pending});
         }},
        {"pending to paid", [](T &c) {
             c.edit(c.someEntry(QStringLiteral("deleted_at IS NULL AND status = 'pending'")).id, {.status = TransactionStatus::paid});
         }},
        {"soft delete", [](T &c) {
             c.edit(c.someEntry(QStringLiteral("deleted_at IS NULL AND card_id IS NOT NULL")).id, {.deletedAt = std::optional(stamp(3))});
         }},
        {"delete of a row", [](T &c) {
             // Removes the row itself, where the step before only sets its deletion instant.
             run(c.db->deleteWhere<TransactionRecord>(
                 Query{.where = QStringLiteral("id = ?"), .args = {c.someEntry(QStringLiteral("deleted_at IS NULL")).id}}));
         }},
        {"an account archived", [](T &c) {
             // After this a0 is the only account that is neither archived nor deleted.
             run(c.db->customStatement(QStringLiteral("UPDATE accounts SET archived = 1 WHERE id = 'a1'")));
         }},
        {"a date in another shape", [](T &c) {
             // As text, "2026/03/15" sorts after each "2026-" date and before "2027-01-01",
             // because the slash comes after the hyphen. It therefore belongs to the range 2025 to
             // 2027 but not to the single day 2026-03-15.
             c.edit(c.someEntry(QStringLiteral("deleted_at IS NULL AND status = 'paid' AND type = 'expense'")).id,
                    {.date = QStringLiteral("2026/03/15")});
         }},
        {"a row another program spoiled", [](T &c) {
             // The pattern with a hyphen passes over the entry whose date was just given slashes.
             const TransactionRecord spoiled = c.someEntry(QStringLiteral("deleted_at IS NULL AND status = 'paid' AND date LIKE '2026-%'"));
             writeUnchecked(*c.db, QStringLiteral("UPDATE transactions SET type = 'bogus' WHERE id = '%1'").arg(spoiled.id));
             // The rowid is looked up from the id, since the read names bad rows by rowid. It
             // stays expected through the following steps, until all rows are deleted.
             c.unreadable = {std::get<qint64>(run(c.db->customSelect(
                 QStringLiteral("SELECT rowid FROM transactions WHERE id = ?"), {spoiled.id})).at(0).at(0))};
         }},
        {"amounts past what 64 bits sum", [](T &c) {
             // The amount is 807 below the largest 64-bit value, so each one fits by itself but
             // two of the same sign added together do not. Three rows are changed.
             run(c.db->customStatement(QStringLiteral("UPDATE transactions SET amount_cents = 9223372036854775000 WHERE rowid IN "
                                                          "(SELECT rowid FROM transactions WHERE status = 'paid' AND deleted_at IS NULL"
                                                          " AND type IN ('expense', 'income') LIMIT 3)")));
         }, false},
        {"back within range", [](T &c) {
             // Only the oversized amounts exceed this limit, as generated ones are at most 100000
             // cents, so the other rows keep theirs.
             run(c.db->customStatement(QStringLiteral("UPDATE transactions SET amount_cents = 100 WHERE amount_cents > 1000000000000")));
         }},
        {"every row deleted", [](T &c) {
             // Without a condition this removes the softly deleted and the spoiled rows too, so no
             // unreadable row is expected any more. The figures must also agree for an empty
             // table.
             run(c.db->deleteWhere<TransactionRecord>());
             c.unreadable.clear();
         }},
    };
}

TEST_F(ReportEntriesTest, GiveTheFiguresOfTheWholeListInEveryOrderAfterEveryChange)
{
    for (const auto &[order, seed] : {std::pair(Order::asGenerated, 1u), std::pair(Order::reversed, 2u), std::pair(Order::shuffled, 3u)}) {
        SCOPED_TRACE(seed);
        // The fixture has already opened a database, and each round leaves one behind. It is
        // closed and released before its file is removed, and a new one is then opened at the same
        // path.
        run(db->close());
        db.reset();
        QFile::remove(folder.file(QStringLiteral("profile.db")));
        SetUp();
        unreadable.clear();
        generate(seed, 3000, order);
        expectSameFigures("as generated");
        for (const Change &change : everyKindOfChange()) {
            // The step may also update the list of unreadable rows, so it must run before the
            // comparison that uses it.
            change.write(*this);
            expectSameFigures(change.name, change.withinRange);
        }
    }
}

// A few records a day stand for the entries; a sum that could pass the 64-bit range is known,
// so that the whole list is read instead.
TEST_F(ReportEntriesTest, KnowsWhenItsSumsCouldPassThe64BitRange)
{
    generate(4, 3000, Order::asGenerated);
    const SummedEntries summed = run(db->transaction([](TransactionContext &tx) { return readSummedEntries(tx); }));
    // Fewer records than entries shows that the entries were really summed and not passed on one
    // by one.
    EXPECT_LT(summed.sums.size(), 3000);
    // At most 3000 * 100000 cents, or 300 million, is far inside the 64-bit range, so a magnitude
    // is given.
    EXPECT_TRUE(summed.magnitude.has_value());
    run(db->customStatement(QStringLiteral("UPDATE transactions SET amount_cents = 9223372036854775000 WHERE rowid IN "
                                           "(SELECT rowid FROM transactions WHERE status = 'paid' AND deleted_at IS NULL LIMIT 2)")));
    // Two amounts just under the limit are enough to make a sum that could pass it, and the
    // missing magnitude is how the read says so.
    EXPECT_FALSE(run(db->transaction([](TransactionContext &tx) { return readSummedEntries(tx); })).magnitude.has_value());
}

}  // namespace
}  // namespace vorlek::test
