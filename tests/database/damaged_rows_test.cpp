#include "database_fixture.h"

#include "support/damaged_rows.h"

#include <QSignalSpy>

#include <algorithm>
#include <vector>

namespace vorlek::test {
namespace {

// Two healthy accounts and one whose name another program emptied to NULL, one with a colour
// stored as text; healthy entries beside entries whose type or amount make no record.
class DamagedRows : public DatabaseTest {
protected:
    void SetUp() override
    {
        for (const char *id : {"a1", "a2", "a3", "a4"}) {
            insertAccount(QString::fromLatin1(id));
        }
        for (const char *id : {"t1", "t2", "t3", "t4", "t5", "t6"}) {
            run(db().insert(TransactionsCompanion::insert(QString::fromLatin1(id), sampleTime(), sampleTime(),
                TransactionType::expense, 1000, QStringLiteral("2025-03-01"), TransactionStatus::paid)));
        }
        dropNotNull(db(), QStringLiteral("accounts"), QStringLiteral("name"));
        writeUnchecked(db(), QStringLiteral("UPDATE accounts SET name = NULL WHERE id = 'a3'"));
        writeUnchecked(db(), QStringLiteral("UPDATE accounts SET color = 'azul' WHERE id = 'a4'"));
        writeUnchecked(db(), QStringLiteral("UPDATE transactions SET type = 'bogus' WHERE id = 't4'"));
        writeUnchecked(db(), QStringLiteral("UPDATE transactions SET amount_cents = '12,50' WHERE id = 't5'"));
        writeUnchecked(db(), QStringLiteral("UPDATE transactions SET amount_cents = 12.5 WHERE id = 't6'"));
    }

    // Lets the commit notices, the watches' reads and the queued count arrive.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            run(db().customSelect(QStringLiteral("SELECT 1")));
            QCoreApplication::processEvents();
        }
    }

    template<typename Record>
    static QStringList idsOf(const auto &records)
    {
        QStringList ids;
        for (const Record &record : records) {
            ids.append(record.id);
        }
        ids.sort();
        return ids;
    }
};

TEST_F(DamagedRows, ListReadsLeaveOutTheRowsThatMakeNoRecordAndNoteThem)
{
    const QStringList healthy{QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")};
    // In table order, in SQL order and through the in-memory sort alike.
    for (const QString &order : {QString(), QStringLiteral("amount_cents DESC"), QStringLiteral("date DESC, rowid")}) {
        const auto [records, unreadable] = run(db().transaction([order](TransactionContext &tx) {
            auto rows = tx.select<TransactionRecord>(Query{.orderBy = order});
            return std::pair(std::move(rows), tx.unreadableRows().size());
        }));
        EXPECT_EQ(idsOf<TransactionRecord>(records), healthy) << order.toStdString();
        EXPECT_EQ(unreadable, 3u) << order.toStdString();
    }
    EXPECT_EQ(idsOf<Account>(run(db().select<Account>())), QStringList({QStringLiteral("a1"), QStringLiteral("a2")}));

    // One row asked for by itself fails with the codec's refusal instead of reading as missing.
    EXPECT_THROW(run(db().singleOrNull<TransactionRecord>(Query{.where = QStringLiteral("id = 't4'")})), VorlekError);
    EXPECT_THROW(run(db().single<Account>(Query{.where = QStringLiteral("id = 'a3'")})), VorlekError);
    EXPECT_EQ(run(db().single<Account>(Query{.where = QStringLiteral("id = 'a1'")})).id, QStringLiteral("a1"));
}

TEST_F(DamagedRows, WatchesListTheReadableRowsAndTheDatabaseCountsTheOthersOnce)
{
    QList<TransactionRecord> shown;
    QList<Account> accounts;
    std::vector<std::exception_ptr> errors;
    const auto onError = [&](std::exception_ptr error) { errors.push_back(error); };
    auto entries = db().watch<TransactionRecord>(Query{.orderBy = QStringLiteral("date DESC")},
        [&](const QList<TransactionRecord> &rows) { shown = rows; }, onError);
    auto sameEntries = db().watch<TransactionRecord>(Query{}, [](const QList<TransactionRecord> &) {}, onError);
    auto accountsWatch = db().watch<Account>(Query{}, [&](const QList<Account> &rows) { accounts = rows; }, onError);
    QSignalSpy changed(&db(), &AppDatabase::unreadableRowsChanged);
    settle();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(idsOf<TransactionRecord>(shown), QStringList({QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")}));
    EXPECT_EQ(accounts.size(), 2);
    EXPECT_EQ(db().unreadableRowCount(), 5);
    EXPECT_EQ(db().unreadableRowCount(tables::transactions), 3);
    EXPECT_GE(changed.count(), 1);

    // A patch: a mended row joins the list, a row damaged now leaves it, a deleted one is forgotten.
    writeUnchecked(db(), QStringLiteral("UPDATE transactions SET type = 'income' WHERE id = 't4'"));
    writeUnchecked(db(), QStringLiteral("UPDATE transactions SET status = 'gone' WHERE id = 't1'"));
    run(db().customStatement(QStringLiteral("DELETE FROM transactions WHERE id = 't5'")));
    settle();
    EXPECT_EQ(idsOf<TransactionRecord>(shown), QStringList({QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4")}));
    EXPECT_EQ(db().unreadableRowCount(tables::transactions), 2);

    // A full read after a write of the whole table agrees with the patches.
    run(db().customStatement(QStringLiteral("UPDATE transactions SET notes = 'x'")));
    settle();
    EXPECT_EQ(idsOf<TransactionRecord>(shown), QStringList({QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4")}));
    EXPECT_EQ(db().unreadableRowCount(tables::transactions), 2);

    // The rows count while a watch that met them runs.
    entries.stop();
    sameEntries.stop();
    settle();
    EXPECT_EQ(db().unreadableRowCount(), 2);
    accountsWatch.stop();
    settle();
    EXPECT_EQ(db().unreadableRowCount(), 0);
}

}  // namespace
}  // namespace vorlek::test
