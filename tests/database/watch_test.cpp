/*
 * Tests that a commit reaches those who watch its tables, and that a watched list kept up to date
 * by patches equals a fresh read. The first tests record list sizes or the tablesUpdated signal
 * and check which tables a commit, a rollback or a savepoint announces. The later ones keep the
 * latest list from a watch, write, call settle() and compare with a select of the same query plus
 * rowid. Delivery is asynchronous, so a result may be checked only after settle().
 */
#include "database_fixture.h"

#include "data/database/sqlite_exception.h"
#include "data/database/stamp_order.h"

#include <QSignalSpy>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vorlek::test {
namespace {

using Watches = DatabaseTest;

// Accounts made here differ only in id, so using one id twice is a simple way to make a write fail
// on the primary key.
AccountsCompanion account(const QString &id)
{
    return AccountsCompanion::insert(id, sampleTime(), sampleTime(), QStringLiteral("Conta"), AccountType::cash, 1,
        QStringLiteral("cash"));
}

// Lets queued notices and the watch's re-run arrive.
void settle(AppDatabase &db)
{
    // The first round waits for work already queued and then delivers the notices, which may start
    // a watch's re-run.
    run(db.customSelect(QStringLiteral("SELECT 1")));
    QCoreApplication::processEvents();
    // The second round waits for that re-run and delivers its rows. With one round alone, a test
    // could look at the list before it was renewed.
    run(db.customSelect(QStringLiteral("SELECT 1")));
    QCoreApplication::processEvents();
}

TEST_F(Watches, EmitAtOnceAndAfterEachCommittedWriteToTheirTable)
{
    std::vector<std::size_t> sizes;
    auto watch = db().watch<Account>(Query{}, [&](const QList<Account> &rows) { sizes.push_back(static_cast<std::size_t>(rows.size())); });
    settle(db());
    EXPECT_EQ(sizes, std::vector<std::size_t>({0}));

    run(db().insert(account(QStringLiteral("a1"))));
    settle(db());
    EXPECT_EQ(sizes, std::vector<std::size_t>({0, 1}));

    // Neither write may add an entry to sizes: the first touches another table, and the second
    // fails on its repeated id, so a2 is rolled back with the transaction.
    run(db().upsert(AppSettingsCompanion::insert(QStringLiteral("k"), QStringLiteral("v"), sampleTime())));
    EXPECT_THROW(run(db().transaction([](TransactionContext &tx) {
        tx.insert(account(QStringLiteral("a2")));
        tx.insert(account(QStringLiteral("a2")));
    })),
        SqliteException);
    settle(db());
    EXPECT_EQ(sizes, std::vector<std::size_t>({0, 1}));

    run(db().deleteWhere<Account>());
    settle(db());
    EXPECT_EQ(sizes, std::vector<std::size_t>({0, 1, 0}));

    // After stop() the insert of a3 must go unnoticed, leaving the three entries 0, 1, 0.
    watch.stop();
    run(db().insert(account(QStringLiteral("a3"))));
    settle(db());
    EXPECT_EQ(sizes.size(), 3u);
}

TEST_F(Watches, NoticesNameExactlyTheCommittedTables)
{
    insertAccount(QStringLiteral("a0"));
    settle(db());
    QSignalSpy spy(&db(), &AppDatabase::tablesUpdated);
    // Unites the table sets of the signals since the last call, then clears the spy so that each
    // check sees its own step alone. It cannot tell one signal from several; the savepoint test
    // counts them.
    const auto next = [&] {
        settle(db());
        QSet<QString> tables;
        for (const auto &arguments : spy) {
            tables.unite(arguments.at(0).value<QSet<QString>>());
        }
        spy.clear();
        return tables;
    };
    run(db().upsert(AppSettingsCompanion::insert(QStringLiteral("k"), QStringLiteral("v"), sampleTime())));
    EXPECT_EQ(next(), QSet<QString>({QStringLiteral("app_settings")}));

    // A raw statement is not told which table it changes, yet the notice must name it.
    run(db().customStatement(QStringLiteral("DELETE FROM categories")));
    EXPECT_EQ(next(), QSet<QString>({QStringLiteral("categories")}));

    run(db().transaction([](TransactionContext &tx) {
        tx.insert(account(QStringLiteral("a1")));
        tx.update(AppSettingsCompanion{.value = QStringLiteral("w")}, Query{});
    }));
    EXPECT_EQ(next(), QSet<QString>({QStringLiteral("accounts"), QStringLiteral("app_settings")}));

    // An update that matches no row and a plain read both leave the set empty: rows actually
    // changed count, not the kind of statement.
    run(db().update(AccountsCompanion{.name = QStringLiteral("x")}, Query{.where = QStringLiteral("id = 'none'")}));
    run(db().select<Account>());
    EXPECT_EQ(next(), QSet<QString>());
}

TEST_F(Watches, WritesRolledBackToASavepointAreNotAnnounced)
{
    insertAccount(QStringLiteral("a0"));
    settle(db());
    QSignalSpy spy(&db(), &AppDatabase::tablesUpdated);
    run(db().transaction([](TransactionContext &tx) {
        tx.insert(account(QStringLiteral("a1")));
        try {
            // The inner level writes app_settings and then fails on the repeated a1, so that table
            // must drop out of the notice. The exception is caught outside the inner call, which
            // lets the outer transaction go on and keep its own a1.
            tx.transaction([&] {
                tx.upsert(AppSettingsCompanion::insert(QStringLiteral("k"), QStringLiteral("v"), sampleTime()));
                tx.insert(account(QStringLiteral("a1")));  // duplicate key: this level rolls back
            });
        } catch (const SqliteException &) {
        }
        // This level succeeds, so its table joins the outer one's in a single notice. The update
        // must match stored categories, since one that changes no row is not announced.
        tx.transaction([&] { tx.update(CategoriesCompanion{.sortOrder = 7}, Query{}); });
    }));
    settle(db());
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<QSet<QString>>(), QSet<QString>({QStringLiteral("accounts"), QStringLiteral("categories")}));
    EXPECT_EQ(run(db().count<AppSetting>()), 0);
}

// The watched list after each commit, patched from the rows the commit named, must equal what
// a fresh read of the same query gives.
class IncrementalWatch : public DatabaseTest {
protected:
    void SetUp() override
    {
        insertAccount(QStringLiteral("a1"));
        run(db().transaction([](TransactionContext &tx) {
            // Forty rows share nine dates, 2025-03-01 to 2025-03-09, so the date alone leaves
            // ties. For example t7 gets 2025-03-08, 7 microseconds past the sample time and an
            // amount of 107.
            for (int i = 0; i < 40; ++i) {
                tx.insert(entry(QStringLiteral("t%1").arg(i), QStringLiteral("2025-03-%1").arg(1 + i % 9, 2, 10, QLatin1Char('0')), i));
            }
        }));
    }

    // createdMicros sets both stamps and also the amount, 100 plus its value, so rows differ under
    // an order by either. The account a1 must exist before such a row is inserted.
    static TransactionsCompanion entry(const QString &id, const QString &date, qint64 createdMicros)
    {
        auto row = TransactionsCompanion::insert(id, sampleTime(createdMicros), sampleTime(createdMicros),
            TransactionType::expense, 100 + createdMicros, date, TransactionStatus::paid);
        row.accountId = QStringLiteral("a1");
        return row;
    }
    // An id that no row has, such as "none", gives a query that matches nothing.
    static Query byId(const QString &id) { return Query{.where = QStringLiteral("id = ?"), .args = {id}}; }
};

struct WatchStep {
    const char *name;
    std::function<void(AppDatabase &)> write;
};

// Run by plain columns and by the instant of a stamp (the transaction list's own order, where
// ".120001Z" is later than ".120Z" though its text sorts first), with a receiver that keeps the
// list and lets go of it whenever the watch is about to patch it; on the short list, and on one
// long enough to be read with room at its ends, whose older rows come after the changed ones.
class PatchedList : public IncrementalWatch, public ::testing::WithParamInterface<std::tuple<const char *, int>> {
protected:
    void SetUp() override
    {
        // The base comes first because it stores the account a1 that these rows refer to. With
        // parameter 0 the loop adds nothing; with 1500 the rows get 2020 dates and stamps from
        // 1000 microseconds on, which puts them last in the three tested orders.
        IncrementalWatch::SetUp();
        run(db().transaction([](TransactionContext &tx) {
            for (int i = 0; i < std::get<1>(GetParam()); ++i) {
                tx.insert(entry(QStringLiteral("o%1").arg(i), QStringLiteral("2020-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), 1000 + i));
            }
        }));
    }
};

INSTANTIATE_TEST_SUITE_P(Orders, PatchedList,
    ::testing::Combine(::testing::Values("date DESC, amount_cents DESC", "date DESC, stamp_micros(created_at) DESC",
                           "stamp_micros(created_at) ASC"),
        ::testing::Values(0, 1500)));

TEST_P(PatchedList, EqualsAFreshReadAfterEveryCommit)
{
    const Query live{.where = QStringLiteral("deleted_at IS NULL"), .orderBy = QString::fromLatin1(std::get<0>(GetParam()))};
    // The watch's own order leaves ties open; the fresh read settles them by rowid, so the patched
    // list is held to rowid order among equal rows.
    const Query fresh{.where = live.where, .orderBy = live.orderBy + QStringLiteral(", rowid")};
    const auto record = [](const QString &id, const QString &date, qint64 created) {
        TransactionRecord row{.id = id, .createdAt = sampleTime(created), .updatedAt = sampleTime(created),
            .type = TransactionType::income, .amountCents = 900, .date = date, .accountId = QStringLiteral("a1"),
            .status = TransactionStatus::paid};
        return row;
    };
    // Steps build on one another: each starts from the rows the previous ones left, so moving or
    // removing one changes what later steps test. For instance n3 ties with t4, which has the same
    // date 2025-03-05 and the same 4 microseconds.
    const std::vector<WatchStep> steps = {
        {"insert newest", [](AppDatabase &db) { run(db.insert(entry("n1", "2025-04-01", 100))); }},
        {"insert oldest", [](AppDatabase &db) { run(db.insert(entry("n2", "2024-01-01", 101))); }},
        {"insert tying date and creation", [](AppDatabase &db) { run(db.insert(entry("n3", "2025-03-05", 4))); }},
        {"update in place", [](AppDatabase &db) {
             // Besides t7 the rows of 2025-03-08 are t16, t25 and t34 with amounts 116, 125 and
             // 134. Falling from 107 to 5 therefore leaves t7 last among them even in the order by
             // amount.
             run(db.update(TransactionsCompanion{.amountCents = 5}, byId("t7")));
         }},
        {"stamp stored with an offset", [](AppDatabase &db) {
             // The instant is 14:05:09.5Z, later than the .120 stamps, although its text beginning
             // with 11:05 sorts before theirs.
             run(db.customStatement(QStringLiteral("UPDATE transactions SET created_at = '2025-03-01T11:05:09.5 -03:00' WHERE id = 't9'")));
         }},
        {"update moves the row", [](AppDatabase &db) {
             run(db.update(TransactionsCompanion{.date = QStringLiteral("2025-03-09")}, byId("t0")));
         }},
        {"soft delete", [](AppDatabase &db) {
             run(db.update(TransactionsCompanion{.deletedAt = sampleTime(9)}, byId("t3")));
         }},
        {"insert newest again", [](AppDatabase &db) { run(db.insert(entry("n4", "2025-04-02", 102))); }},
        {"insert between the newest", [](AppDatabase &db) { run(db.insert(entry("n5", "2025-03-08", 103))); }},
        {"restore", [](AppDatabase &db) {
             // The field is set to an empty optional, which writes NULL, whereas a field left out
             // of the companion stays untouched. t3 thus returns to the list.
             run(db.update(TransactionsCompanion{.deletedAt = std::optional<DateTime>()}, byId("t3")));
         }},
        {"update that matches no row", [](AppDatabase &db) {
             run(db.update(TransactionsCompanion{.amountCents = 7}, byId("none")));
         }},
        {"merge of new and changed rows", [record](AppDatabase &db) {
             run(db.transaction([record](TransactionContext &tx) {
                 tx.upsert(record("t5", "2023-05-05", 5));
                 tx.upsert(record("m1", "2025-03-02", 200));
                 // t6 gets a deletion stamp, so the same commit replaces t5, adds m1 and takes t6
                 // off the list.
                 auto deleted = record("t6", "2025-03-07", 6);
                 deleted.deletedAt = sampleTime(1);
                 tx.upsert(deleted);
             }));
         }},
        {"rows written in a rolled-back savepoint", [](AppDatabase &db) {
             run(db.transaction([](TransactionContext &tx) {
                 tx.insert(entry("s1", "2025-03-03", 300));
                 try {
                     tx.transaction([&] {
                         tx.insert(entry("s2", "2025-03-03", 301));
                         // The repeated s1 undoes this level, so s2 must not show up in the list
                         // while the outer s1 stays.
                         tx.insert(entry("s1", "2025-03-03", 302));
                     });
                 } catch (const SqliteException &) {
                 }
             }));
         }},
        {"many rows by raw statement", [](AppDatabase &db) {
             run(db.customStatement(QStringLiteral("UPDATE transactions SET date = '2025-02-01' WHERE amount_cents % 2 = 0")));
         }},
        {"replace of every row", [record](AppDatabase &db) {
             run(db.transaction([record](TransactionContext &tx) {
                 tx.deleteWhere<TransactionRecord>();
                 // r1 and r2 agree on date, stamp and amount, so only their rowids decide which
                 // comes first.
                 tx.insert(record("r1", "2025-01-01", 1));
                 tx.insert(record("r2", "2025-01-01", 1));
             }));
         }},
    };

    QList<TransactionRecord> latest;
    int releases = 0;
    // The rows by id as the previous list held them: a patch's changes must lead from it to the
    // new list, each touched row's old record as it was and its new record as it is.
    std::map<QString, TransactionRecord> previous;
    std::vector<std::string> wrongChanges;
    // Declared after the variables its callbacks write to, so the watch is destroyed before them.
    auto watch = db().watchChanges<TransactionRecord>(
        live,
        [&](const QList<TransactionRecord> &rows, const ListChanges<TransactionRecord> &changes) {
            latest = rows;
            std::map<QString, TransactionRecord> now;
            for (const TransactionRecord &row : rows) {
                now.emplace(row.id, row);
            }
            // A list that was read again whole brings no changes to replay; previous is still
            // renewed below, so the next patch starts from the right rows.
            if (!changes.everything) {
                std::map<QString, TransactionRecord> led = previous;
                for (const TransactionRecord &old : changes.before) {
                    const auto found = led.find(old.id);
                    // An old record must equal the one last delivered in full, not just share its
                    // id.
                    if (found == led.end() || !(found->second == old)) {
                        wrongChanges.push_back("before " + old.id.toStdString());
                    } else {
                        led.erase(found);
                    }
                }
                for (const TransactionRecord &row : changes.after) {
                    // emplace() refuses an id still present, which means a row was reported as new
                    // without its old record being named in before.
                    if (!led.emplace(row.id, row).second) {
                        wrongChanges.push_back("after " + row.id.toStdString());
                    }
                }
                if (led != now) {
                    wrongChanges.push_back("rows after the changes");
                }
            }
            previous = std::move(now);
        },
        {},
        [&] {
            // QList shares its data between copies, so a copy held here would force the watch to
            // duplicate the list before changing it. The list stays empty until the next delivery;
            // a release not followed by one would fail the comparison.
            latest = {};
            ++releases;
        });
    settle(db());
    for (const WatchStep &step : steps) {
        step.write(db());
        settle(db());
        const auto expected = run(db().select<TransactionRecord>(fresh));
        EXPECT_EQ(std::vector<TransactionRecord>(latest.cbegin(), latest.cend()), expected) << step.name;
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(wrongChanges.empty()) << step.name << ": " << wrongChanges.front();
        wrongChanges.clear();
    }
    // The writes of a few rows were patched, not read again whole.
    EXPECT_GE(releases, 6);
}

// A record keeps a stamp's instant, not the text it was stored as: "…T16:05:09.5 +02:00" sorts
// after "…T14:05:09.120Z" as text, but reads back at the local offset as "…T11:05:09.500 -03:00".
// An order by the stored text is therefore read again, never patched from records.
TEST_F(IncrementalWatch, StampOrderedByItsStoredTextStaysInSqliteOrder)
{
    const Query byStampText{.where = QStringLiteral("deleted_at IS NULL"), .orderBy = QStringLiteral("date DESC, created_at DESC")};
    const Query fresh{.where = byStampText.where, .orderBy = byStampText.orderBy + QStringLiteral(", rowid")};
    QList<TransactionRecord> latest;
    auto watch = db().watch<TransactionRecord>(byStampText, [&](const QList<TransactionRecord> &rows) { latest = rows; });
    settle(db());
    run(db().customStatement(QStringLiteral("UPDATE transactions SET created_at = '2025-03-01T16:05:09.5 +02:00' WHERE id = 't9'")));
    settle(db());
    EXPECT_EQ(std::vector<TransactionRecord>(latest.cbegin(), latest.cend()), run(db().select<TransactionRecord>(fresh)));
    // t18 shares the date 2025-03-01 with t9, so its change lands in the group where the texts
    // matter. Newest text first puts t9's "16:05" ahead of the "14:05" rows; the "11:05" made from
    // its record would put it behind them.
    run(db().update(TransactionsCompanion{.amountCents = 5}, byId("t18")));
    settle(db());
    EXPECT_EQ(std::vector<TransactionRecord>(latest.cbegin(), latest.cend()), run(db().select<TransactionRecord>(fresh)));
}

TEST_F(IncrementalWatch, TextsArePlacedInSqliteCodePointOrder)
{
    const Query bySortOrder{.where = QStringLiteral("deleted_at IS NULL"), .orderBy = QStringLiteral("sort_order ASC, name ASC")};
    QList<Account> latest;
    auto watch = db().watch<Account>(bySortOrder, [&](const QList<Account> &rows) { latest = rows; });
    settle(db());
    // U+1F600 is written with surrogates, which UTF-16 order puts before U+FF21.
    const QStringList names = {QStringLiteral("Zeta"), QString::fromUtf8("\xF0\x9F\x98\x80 Poupança"),
        QString::fromUtf8("\xEF\xBC\xA1 Conta"), QString::fromUtf8("Álvaro"), QStringLiteral("Zeta")};
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto row = AccountsCompanion::insert(QStringLiteral("u%1").arg(i), sampleTime(), sampleTime(), names[i],
            AccountType::cash, 1, QStringLiteral("cash"));
        run(db().insert(row));
        // Settling after each insert makes the watch place the names one at a time instead of
        // receiving all five together.
        settle(db());
    }
    const auto expected = run(db().select<Account>(Query{.where = bySortOrder.where, .orderBy = bySortOrder.orderBy + QStringLiteral(", rowid")}));
    EXPECT_EQ(std::vector<Account>(latest.begin(), latest.end()), expected);
    // Six rows are a1 from the setup and the five names. With equal sort_order the name decides,
    // and the two rows called Zeta fall back to rowid.
    ASSERT_EQ(latest.size(), 6);
    // U+1F600 is the highest first code point here, so it must come last; a plain QString
    // comparison would leave the U+FF21 name there.
    EXPECT_EQ(latest.back().name, QString::fromUtf8("\xF0\x9F\x98\x80 Poupança"));
}

}  // namespace
}  // namespace vorlek::test
