#include "database_fixture.h"

#include "data/database/readable_entry.h"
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


// The figures test each row with one SQL function; the same test written out in SQL (where a
// NULL, as in a WHEN, refuses the row) must agree with it on whatever another program stored.
TEST_F(DamagedRows, TheReadableEntryFunctionAgreesWithTheConditionWrittenInSql)
{
    const QString asSql = QStringLiteral(
        "typeof(id) = 'text' AND stamp_micros(created_at) IS NOT NULL AND stamp_micros(updated_at) IS NOT NULL"
        " AND type IN ('expense','income','transfer','cardPayment') AND typeof(amount_cents) = 'integer'"
        " AND typeof(date) = 'text' AND length(date) = 10 AND typeof(description) = 'text' AND typeof(notes) = 'text'"
        " AND status IN ('paid','pending') AND typeof(installment_number) IN ('integer', 'null')"
        " AND typeof(installment_count) IN ('integer', 'null')"
        " AND (payment_method IS NULL OR payment_method IN ('pix','cash','debit','boleto','bankTransfer'))"
        " AND typeof(category_id) IN ('text', 'null') AND typeof(account_id) IN ('text', 'null')"
        " AND typeof(to_account_id) IN ('text', 'null') AND typeof(due_date) IN ('text', 'null')"
        " AND typeof(recurrence_id) IN ('text', 'null') AND typeof(recurrence_date) IN ('text', 'null')"
        " AND typeof(card_id) IN ('text', 'null') AND typeof(invoice_month) IN ('text', 'null')"
        " AND typeof(installment_group_id) IN ('text', 'null')");
    for (const char *column : {"created_at", "updated_at", "type", "date", "description", "notes", "status"}) {
        dropNotNull(db(), QStringLiteral("transactions"), QString::fromLatin1(column));
    }
    const struct {
        const char *column;
        const char *value;
    } cases[] = {
        {"id", "42"}, {"id", "x'01'"},
        {"created_at", "'ontem'"}, {"created_at", "12"}, {"created_at", "NULL"}, {"created_at", "'2025-03-01T10:00:00Z'"},
        {"created_at", "'2025-03-01T10:00:00.123+01:00'"}, {"created_at", "'2025-02-30T10:00:00Z'"}, {"updated_at", "'x'"},
        {"type", "'bogus'"}, {"type", "'Expense'"}, {"type", "NULL"}, {"type", "CAST('expense' AS BLOB)"}, {"type", "'income'"},
        {"type", "'cardPayment'"}, {"type", "'expense '"},
        {"amount_cents", "'12,50'"}, {"amount_cents", "12.5"}, {"amount_cents", "'1250'"}, {"amount_cents", "x'10'"},
        {"date", "'2025-3-1'"}, {"date", "20250301"}, {"date", "'dez-ção-01'"}, {"date", "'dez-çãoo-01'"}, {"date", "NULL"},
        {"date", "'abcdefghij'"}, {"date", "'2025-03' || char(0) || '01'"}, {"date", "CAST('2025-03-01' AS BLOB)"},
        {"date", "'2025-03-01' || char(0)"}, {"date", "CAST(x'80808080808080808080' AS TEXT)"},
        {"description", "NULL"}, {"description", "5"}, {"notes", "NULL"}, {"notes", "x'00'"},
        {"status", "'pending'"}, {"status", "'Paid'"}, {"status", "'bogus'"}, {"status", "NULL"},
        {"installment_number", "'um'"}, {"installment_number", "1.5"}, {"installment_number", "NULL"}, {"installment_number", "3"},
        {"installment_count", "'dois'"}, {"installment_count", "x'02'"},
        {"payment_method", "NULL"}, {"payment_method", "'pix'"}, {"payment_method", "'bankTransfer'"},
        {"payment_method", "'cheque'"}, {"payment_method", "7"}, {"payment_method", "CAST('pix' AS BLOB)"},
        {"category_id", "5"}, {"category_id", "x'aa'"}, {"category_id", "'c1'"}, {"account_id", "5"}, {"to_account_id", "2.5"},
        {"due_date", "5"}, {"recurrence_id", "x'00'"}, {"recurrence_date", "2.5"}, {"card_id", "7"}, {"invoice_month", "202503"},
        {"installment_group_id", "1.5"}, {"installment_group_id", "'g1'"},
    };
    int index = 0;
    for (const auto &c : cases) {
        const QString id = QStringLiteral("case%1").arg(index++);
        run(db().insert(TransactionsCompanion::insert(id, sampleTime(), sampleTime(), TransactionType::expense, 1000,
            QStringLiteral("2025-03-01"), TransactionStatus::paid)));
        writeUnchecked(db(), QStringLiteral("UPDATE transactions SET %1 = %2 WHERE id = '%3'")
                                 .arg(QLatin1String(c.column), QString::fromUtf8(c.value), id));
    }
    const auto rows = run(db().customSelect(
        QStringLiteral("SELECT rowid, %1, CASE WHEN %2 THEN 1 ELSE 0 END FROM transactions ORDER BY rowid").arg(readableEntryCondition(), asSql)));
    ASSERT_EQ(rows.size(), std::size(cases) + 6);
    int refused = 0;
    for (const Row &row : rows) {
        const qint64 rowid = std::get<qint64>(row.at(0));
        EXPECT_EQ(std::get<qint64>(row.at(1)), std::get<qint64>(row.at(2))) << "row " << rowid;
        refused += std::get<qint64>(row.at(1)) == 0 ? 1 : 0;
    }
    // Both verdicts, many times over: a function that always agreed with itself would not do.
    EXPECT_GT(refused, 30);
    EXPECT_GT(static_cast<int>(rows.size()) - refused, 15);

    // The same test over a row's columns as they are read, as the figures' pass makes it.
    const auto columns = readableEntryColumnsIn(RecordTraits<TransactionRecord>::table, 0);
    ASSERT_TRUE(columns.has_value());
    const std::vector<qint64> read = run(db().transaction([&columns](TransactionContext &tx) {
        std::vector<qint64> verdicts;
        tx.forEachRow<TransactionRecord>([&](const RowReader &row) { verdicts.push_back(isReadableEntryRow(row, *columns) ? 1 : 0); });
        return verdicts;
    }));
    ASSERT_EQ(read.size(), rows.size());
    for (std::size_t at = 0; at < rows.size(); ++at) {
        EXPECT_EQ(read[at], std::get<qint64>(rows[at].at(1))) << "row " << std::get<qint64>(rows[at].at(0));
    }
}

}  // namespace
}  // namespace vorlek::test
