// A listing's keys patched after a commit from the rows it wrote must be the keys a whole read
// gives: the order (ties on date and creation instant included), the days, the sums and the
// unreadable rows, for every kind of change and several criteria.

#include "core/ids.h"
#include "data/database/profile_file.h"
#include "data/repositories/entry_keys.h"
#include "household_generator.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vorlek::test {
namespace {

const QByteArray key = QByteArrayLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
// The fixed clock and the generated household both hang on this day, which is why the conditions
// further down can name dates such as May 2025.
const QDate today(2025, 6, 10);

// Turns the whole result into text, so one comparison covers every part printed here and a failure
// shows both sides in readable form. The day dates and day starts are parallel lists, read with
// the same index.
std::string describe(const EntryKeys &keys)
{
    std::ostringstream out;
    out << "summary " << keys.summary.income << '/' << keys.summary.expense << " any " << keys.profileHasEntries << "\nrows";
    for (const qint64 rowid : keys.rowids) {
        out << ' ' << rowid;
    }
    out << "\ndays";
    for (qsizetype day = 0; day < keys.dayDates.size(); ++day) {
        out << ' ' << keys.dayDates[day].toStdString() << '@' << keys.dayStarts[static_cast<std::size_t>(day)];
    }
    out << "\npending " << keys.pendingCount << ':';
    for (const bool pending : keys.pending) {
        out << (pending ? '1' : '0');
    }
    out << "\nunreadable";
    for (const qint64 rowid : keys.unreadable) {
        out << ' ' << rowid;
    }
    return out.str();
}

// Each test starts from a newly generated profile in its own temporary folder. The fixture listens
// to commits and gathers the row ids written to the transactions table, which are exactly what the
// patch function needs besides the old keys and the criteria.
class EntryKeysPatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::shared_ptr<AppDatabase>(run(openProfileDatabase(folder.file(QStringLiteral("profile.db")), key, clock)));
        run(dev::generateHousehold(*db, 5, today, 1200));
        // Row ids are united, not replaced, so a change made of several commits adds up. The
        // commit counter rises for changes to any table, while just the transactions part is kept.
        QObject::connect(db.get(), &AppDatabase::changesCommitted, db.get(), [this](const std::shared_ptr<const ChangeSet> &changes) {
            if (const auto found = changes->constFind(QStringLiteral("transactions")); found != changes->constEnd()) {
                written.unite(*found);
            }
            ++commits;
        });
        const TransactionRecord any = someEntry(QStringLiteral("deleted_at IS NULL AND account_id IS NOT NULL"));
        // The empty criteria list everything; the others narrow by month, account, status and
        // text. One change can therefore enter one listing, leave another and not touch a third.
        const std::vector<EntryCriteria> all{
            {},
            {.firstDay = QStringLiteral("2025-05-01"), .lastDay = QStringLiteral("2025-05-31")},
            {.accountId = any.accountId},
            {.status = TransactionStatus::pending},
            {.needle = QStringLiteral("a")},
        };
        criteria = all;
    }

    void TearDown() override { run(db->close()); }

    // Ordering by rowid before taking one row makes the choice repeatable for the same data.
    TransactionRecord someEntry(const QString &where)
    {
        return run(db->select<TransactionRecord>(Query{.where = where, .orderBy = QStringLiteral("rowid"), .limit = 1})).at(0);
    }

    EntryKeys wholeRead(const EntryCriteria &of)
    {
        return run(db->transaction([of](TransactionContext &tx) { return readEntryKeys(tx, of); }));
    }

    // Runs `write`, then patches every criteria's keys with the rows the commit wrote and
    // compares them with a whole read.
    void expectPatchedAfter(const char *what, const std::function<void()> &write)
    {
        // The old keys have to be read before the write, since they are the starting point that
        // the patch brings up to date.
        std::vector<EntryKeys> before;
        for (const EntryCriteria &of : criteria) {
            before.push_back(wholeRead(of));
        }
        // Clears what setup and earlier steps have gathered, so that the set describes this change
        // and no other.
        written = {};
        const int seen = commits;
        write();
        // The commit signal may arrive after the write has returned, so the event loop runs until
        // the counter moves, for at most 5 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return commits > seen; }, 5000)) << what;
        // A change reported as touching all rows carries no usable list of ids, and the patch
        // could not be tested with it.
        ASSERT_FALSE(written.allRows) << what;
        for (std::size_t at = 0; at < criteria.size(); ++at) {
            const EntryCriteria of = criteria[at];
            const QSet<qint64> changed = written.rowids;
            const EntryKeys old = before[at];
            const std::optional<EntryKeys> patched =
                run(db->transaction([of, old, changed](TransactionContext &tx) { return patchEntryKeys(tx, old, of, changed); }));
            ASSERT_TRUE(patched.has_value()) << what << ", criteria " << at;
            // The reference is read after the write from the same database, so it reflects the
            // same state the patch worked on.
            EXPECT_EQ(describe(*patched), describe(wholeRead(of))) << what << ", criteria " << at;
        }
    }

    // Members are destroyed in reverse order, so the folder, declared before the database,
    // outlives it and its file.
    TempFolder folder;
    std::shared_ptr<const Clock> clock = std::make_shared<FixedClock>(DateTime::fromLocal(today, QTime(12, 0)));
    std::shared_ptr<AppDatabase> db;
    std::vector<EntryCriteria> criteria;
    TableChanges written;
    int commits = 0;
};

// The steps build on one another: each starts from the data the previous ones left and is checked
// against all the criteria. A new step must therefore pick its row with a condition that still
// matches at that point.
TEST_F(EntryKeysPatch, EqualsAWholeReadAfterEveryKindOfChange)
{
    // The condition is first resolved to one row, and the update then goes by id, so a broad
    // condition still changes a single entry.
    const auto edit = [this](const QString &where, TransactionsCompanion change) {
        run(db->update(change, Query{.where = QStringLiteral("id = ?"), .args = {someEntry(where).id}}));
    };
    expectPatchedAfter("insert at the top", [this] {
        TransactionRecord entry = someEntry(QStringLiteral("deleted_at IS NULL AND status = 'paid' AND account_id IS NOT NULL"));
        entry.id = newId();
        entry.date = QStringLiteral("2025-06-10");
        entry.description = QStringLiteral("Padaria");
        run(db->insert(entry));
    });
    expectPatchedAfter("insert tying another's date and creation instant", [this] {
        // The copy keeps the date and creation time and differs in its id, so neither field can
        // settle the order. The second copy is pending, which puts the tie into the pending
        // listing as well.
        TransactionRecord twin = someEntry(QStringLiteral("deleted_at IS NULL AND date = '2025-05-15'"));
        twin.id = newId();
        run(db->insert(twin));
        twin.id = newId();
        twin.status = TransactionStatus::pending;
        run(db->insert(twin));
    });
    expectPatchedAfter("edit that moves a row across months", [&] {
        // The row leaves one day and joins another, so both days change, and it enters the May
        // listing, where the old keys did not have it.
        edit(QStringLiteral("deleted_at IS NULL AND date < '2025-03-01'"), {.date = QStringLiteral("2025-05-20")});
    });
    expectPatchedAfter("edit of an amount", [&] { edit(QStringLiteral("deleted_at IS NULL AND status = 'paid'"), {.amountCents = 98765}); });
    expectPatchedAfter("edit of an income's amount and day", [&] {
        edit(QStringLiteral("deleted_at IS NULL AND status = 'paid' AND type = 'income' AND card_id IS NULL AND date >= '2025-05-01'"),
             {.amountCents = 4321, .date = QStringLiteral("2025-05-03")});
    });
    expectPatchedAfter("paid to pending", [&] {
        // The row now joins the pending listing, which did not contain it before.
        edit(QStringLiteral("deleted_at IS NULL AND status = 'paid' AND date >= '2025-05-01'"), {.status = TransactionStatus::pending});
    });
    expectPatchedAfter("a card refund", [&] {
        edit(QStringLiteral("deleted_at IS NULL AND card_id IS NOT NULL"), {.type = TransactionType::income});
    });
    expectPatchedAfter("soft delete", [&] {
        // The row stays in the table but is no longer live, so the patch has to notice the stamp
        // and drop it.
        edit(QStringLiteral("deleted_at IS NULL AND date >= '2025-05-01'"), {.deletedAt = std::optional(DateTime::fromUtc(today))});
    });
    expectPatchedAfter("delete of a row", [this] {
        // Here the row is really gone. The patch gets an id it can no longer read and must take
        // that as a removal.
        run(db->deleteWhere<TransactionRecord>(
            Query{.where = QStringLiteral("id = ?"), .args = {someEntry(QStringLiteral("deleted_at IS NULL AND date >= '2025-05-01'")).id}}));
    });
    expectPatchedAfter("a row damaged", [this] {
        // SQLite keeps a text it cannot turn into a number as text, even in an integer column. The
        // row then cannot be read as an entry and must be reported among the unreadable ones.
        run(db->customStatement(QStringLiteral("UPDATE transactions SET amount_cents = '12,50' WHERE rowid = "
                                               "(SELECT max(rowid) FROM transactions WHERE deleted_at IS NULL AND date >= '2025-05-01')")));
    });
    expectPatchedAfter("the damaged row mended", [this] {
        // Finds the damaged row by its storage type, and the patch must then move it from the
        // unreadable rows back into the listing.
        run(db->customStatement(QStringLiteral("UPDATE transactions SET amount_cents = 1250 WHERE typeof(amount_cents) <> 'integer'")));
    });
    expectPatchedAfter("many rows in one transaction", [this] {
        // Touches one rowid in fifty and moves those rows to the same day in a single commit, so
        // the patch has to handle many departures and arrivals together.
        run(db->customStatement(
            QStringLiteral("UPDATE transactions SET date = '2025-05-02', amount_cents = amount_cents + 1 WHERE rowid % 50 = 0")));
    });
}

// Sums that may have stopped at an end of the range are left to a whole read.
TEST_F(EntryKeysPatch, LeavesSumsNearTheEndsOfTheRangeToAWholeRead)
{
    // This amount is 807 below 9223372036854775807, the largest 64-bit number, so adding a further
    // 808 cents would already pass the end of the range. A sum that stopped there no longer tells
    // what was added, and taking an old amount off it would give a wrong result.
    run(db->customStatement(QStringLiteral("UPDATE transactions SET amount_cents = 9223372036854775000 WHERE rowid = "
                                           "(SELECT min(rowid) FROM transactions WHERE status = 'paid' AND deleted_at IS NULL)")));
    const EntryKeys before = wholeRead({});
    // The row itself was not changed. Any listed id will do, because the refusal depends on the
    // old sums.
    const QSet<qint64> changed{before.rowids.front()};
    const auto patched = run(db->transaction([before, changed](TransactionContext &tx) { return patchEntryKeys(tx, before, {}, changed); }));
    // An empty result is the signal to read everything again; it is not an error.
    EXPECT_FALSE(patched.has_value());
}

}  // namespace
}  // namespace vorlek::test
