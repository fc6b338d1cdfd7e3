// The spreadsheet reads its rows when it runs, no longer from the watched list: the same bytes
// and the same count of rows left out must come of either.
#include "data/database/tables.h"
#include "data/export/csv_export.h"
#include "data/repositories/entry_reads.h"
#include "data/repositories/transactions_repository.h"
#include "service_fixture.h"
#include "support/damaged_rows.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace vorlek::test {
namespace {

using CsvRows = BackupServiceTest;

TEST_F(CsvRows, AreTheWatchedListsRowsInItsOrder)
{
    const QHash<QString, Account> accounts{{QStringLiteral("a"), account(QStringLiteral("a"))}};
    const QHash<QString, Category> categories{{QStringLiteral("c"), category(QStringLiteral("c"))}};
    const QHash<QString, CreditCard> cards{{QStringLiteral("k"), card(QStringLiteral("k"), QStringLiteral("a"))}};
    run(database->insert(accounts.value(QStringLiteral("a"))));
    run(database->insert(categories.value(QStringLiteral("c"))));
    run(database->insert(cards.value(QStringLiteral("k"))));
    // Ties on date and creation instant, whose order only the rowids give, written out of the
    // order of their ids; a deleted entry, one another program spoiled, one with a day that does
    // not exist.
    const char *ids[] = {"t5", "t1", "t4", "t2", "t3", "gone", "spoiled", "feb30"};
    for (const char *id : ids) {
        TransactionRecord row = transaction(QString::fromLatin1(id), QStringLiteral("a"), QStringLiteral("c"));
        row.description = QString::fromLatin1(id);
        if (row.id == QStringLiteral("t4")) {
            row.date = QStringLiteral("2025-03-01");
        }
        if (row.id == QStringLiteral("gone")) {
            row.deletedAt = stamp();
        }
        run(database->insert(row));
    }
    writeUnchecked(*database, QStringLiteral("UPDATE transactions SET type = 'bogus' WHERE id = 'spoiled'"));
    writeUnchecked(*database, QStringLiteral("UPDATE transactions SET date = '2024-02-30' WHERE id = 'feb30'"));

    std::optional<QList<TransactionRecord>> watched;
    const Watch<TransactionRecord> watch =
        TransactionsRepository(*database).watchAll([&watched](const QList<TransactionRecord> &rows) { watched = rows; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.has_value(); }, 5000));
    TransactionsSpreadsheet before = transactionsCsv(accounts, cards, categories, *watched);
    before.leftOut.add(row_checks::Fault::unreadable, database->unreadableRowCount(tables::transactions));

    const LiveEntries live = run(EntryReads(*database).liveEntries());
    EXPECT_EQ(live.entries, *watched);
    TransactionsSpreadsheet after = transactionsCsv(accounts, cards, categories, live.entries);
    after.leftOut.add(row_checks::Fault::unreadable, live.unreadable);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.written, 5);
    EXPECT_EQ(after.leftOut, before.leftOut);
    EXPECT_EQ(after.leftOut, (row_checks::LeftOutRows{.unreadable = 1, .invalid = 1}));
}

}  // namespace
}  // namespace vorlek::test
