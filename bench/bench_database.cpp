// The database layer over 100,000 generated transactions: one batch insert, reading them all as
// records against reading them with the plain C API from the same file, and a watch that
// re-emits after one insert.
#include "data/database/app_database.h"
#include "data/database/profile_file.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <QCoroTask>

#include <optional>
#include <vector>

namespace {

using namespace vorlek;

// Times the database layer on generated transactions, with a hand-written SQLite reader as the
// yardstick for its typed reads. main fills one file that the two readers and the watch share,
// while the batch insert makes a new file for each iteration. The watch adds rows to the shared
// table, so it is registered after the readers, which count on exactly rowCount rows. Tasks are
// run to their end by wait, on an event loop that needs the application object.
constexpr int rowCount = 100'000;
const QByteArray key = QByteArrayLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");

template<typename T>
T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

void wait(QCoro::Task<void> task)
{
    QCoro::waitFor(std::move(task));
}

DateTime stamp(int i)
{
    return DateTime::fromMicrosecondsSinceEpoch(1740837909120000LL + i * 1000LL, true);
}

// Only the id is random; the other values follow from i. Days stop at 28, so each date exists in
// any month: i = 27 gives 2025-04-28.
TransactionsCompanion generated(int i, const QString &accountId)
{
    auto row = TransactionsCompanion::insert(QUuid::createUuid().toString(QUuid::WithoutBraces), stamp(i), stamp(i),
        i % 7 == 0 ? TransactionType::income : TransactionType::expense, 100 + i % 5000,
        QStringLiteral("2025-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
        i % 3 == 0 ? TransactionStatus::pending : TransactionStatus::paid);
    row.description = QStringLiteral("Compra %1").arg(i);
    row.accountId = accountId;
    row.paymentMethod = PaymentMethod::pix;
    return row;
}

Batch generatedBatch(const QString &accountId)
{
    Batch batch;
    for (int i = 0; i < rowCount; ++i) {
        batch.insert(generated(i, accountId));
    }
    return batch;
}

std::unique_ptr<AppDatabase> filledDatabase(const QString &path)
{
    auto db = wait(openProfileDatabase(path, key));
    const DateTime now = stamp(0);
    // The account comes first because the rows of the batch refer to it by id.
    wait(db->insert(AccountsCompanion::insert(QStringLiteral("a1"), now, now, QStringLiteral("Conta"),
        AccountType::checking, 0xFF1E88E5, QStringLiteral("bank"))));
    wait(db->batch(generatedBatch(QStringLiteral("a1"))));
    return db;
}

void batchInsert(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before the database, so it is destroyed after it and the folder outlives the
        // open file.
        QTemporaryDir dir;
        auto db = wait(openProfileDatabase(QDir(dir.path()).filePath(QStringLiteral("b.db")), key));
        wait(db->insert(AccountsCompanion::insert(QStringLiteral("a1"), stamp(0), stamp(0), QStringLiteral("Conta"),
            AccountType::checking, 1, QStringLiteral("bank"))));
        // Making 100,000 rows with their UUIDs is costly, so it is done while the timer is paused.
        Batch batch = generatedBatch(QStringLiteral("a1"));
        state.ResumeTiming();
        wait(db->batch(std::move(batch)));
        state.PauseTiming();
        // Waits until the database is closed, so the file is no longer in use when the folder is
        // removed.
        wait(db->close());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

void readTyped(benchmark::State &state, AppDatabase &db)
{
    for (auto _ : state) {
        const auto rows = wait(db.select<TransactionRecord>());
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

// The same 22 columns read into the same kind of values by hand, with no conversions but text.
struct PlainRow {
    QString id, createdAt, updatedAt, deletedAt, type;
    qint64 amountCents = 0;
    QString date, description, categoryId, accountId, toAccountId, notes, status, dueDate, recurrenceId,
        recurrenceDate, cardId, invoiceMonth, installmentGroupId;
    qint64 installmentNumber = 0, installmentCount = 0;
    QString paymentMethod;
};

// Asks for the text before the byte count, so that the count is that of the UTF-8 form. SQL NULL
// arrives as a null pointer and becomes a null QString. The copy is needed because SQLite's buffer
// is valid only until the next step.
QString textAt(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

void readPlainC(benchmark::State &state, const QString &path)
{
    sqlite3 *handle = nullptr;
    sqlite3_open(path.toUtf8().constData(), &handle);
    // The key has to be set on the new handle before any statement reads the file.
    sqlite3_exec(handle, ("PRAGMA hexkey = '" + key.toStdString() + "';").c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(handle,
        "SELECT id, created_at, updated_at, deleted_at, type, amount_cents, date, description, category_id, "
        "account_id, to_account_id, notes, status, due_date, recurrence_id, recurrence_date, card_id, invoice_month, "
        "installment_group_id, installment_number, installment_count, payment_method FROM transactions",
        -1, &statement, nullptr);
    for (auto _ : state) {
        std::vector<PlainRow> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            PlainRow row;
            // Counts through the columns in the order of the SELECT: five texts, the amount at 5,
            // thirteen texts at 6 to 18, two numbers at 19 and 20, and the payment method at 21. A
            // column added to the query needs its read at the same place. A NULL number reads as
            // 0.
            int c = 0;
            for (QString *text : {&row.id, &row.createdAt, &row.updatedAt, &row.deletedAt, &row.type}) {
                *text = textAt(statement, c++);
            }
            row.amountCents = sqlite3_column_int64(statement, c++);
            for (QString *text : {&row.date, &row.description, &row.categoryId, &row.accountId, &row.toAccountId,
                     &row.notes, &row.status, &row.dueDate, &row.recurrenceId, &row.recurrenceDate, &row.cardId,
                     &row.invoiceMonth, &row.installmentGroupId}) {
                *text = textAt(statement, c++);
            }
            row.installmentNumber = sqlite3_column_int64(statement, c++);
            row.installmentCount = sqlite3_column_int64(statement, c++);
            row.paymentMethod = textAt(statement, c++);
            rows.push_back(std::move(row));
        }
        // Rewinds the statement, so that it is prepared once and the next iteration starts at the
        // first row again.
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(rows.data());
    }
    // The statement goes first: sqlite3_close refuses to close a handle that still has one open.
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    state.SetItemsProcessed(state.iterations() * rowCount);
}

void watchAfterInsert(benchmark::State &state, AppDatabase &db)
{
    int emitted = 0;
    auto watch = db.watch<TransactionRecord>(Query{.where = QStringLiteral("deleted_at IS NULL")},
        [&](const QList<TransactionRecord> &) { ++emitted; });
    // Lets the watch deliver its first result before timing starts, so the loop measures re-emits
    // only. WaitForMoreEvents sleeps until there is an event instead of spinning.
    while (emitted == 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    int next = rowCount;
    for (auto _ : state) {
        // Taken before the insert because wait runs the event loop, and the new result may arrive
        // during it. Read afterwards, the count could already include that result, and the loop
        // below would wait for one that never comes.
        const int before = emitted;
        wait(db.insert(generated(next++, QStringLiteral("a1"))));
        while (emitted == before) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("read.db"));
    auto db = filledDatabase(path);
    // The plain reader opens the same file on its own handle; fold the journal into it first.
    wait(db->customSelect(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));

    // Registered at run time because the lambdas below capture the path and the database by
    // reference; both stay alive in main until the benchmarks have run.
    benchmark::RegisterBenchmark("BatchInsert100k", batchInsert)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadAllTyped100k", [&](benchmark::State &s) { readTyped(s, *db); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadAllPlainC100k", [&](benchmark::State &s) { readPlainC(s, path); })
        ->Unit(benchmark::kMillisecond);
    // Each iteration leaves one more row in the shared table, so the fixed count limits the growth
    // to ten.
    benchmark::RegisterBenchmark("WatchReemitAfterInsert100k", [&](benchmark::State &s) { watchAfterInsert(s, *db); })
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the file while the application object and the folder still exist.
    wait(db->close());
    return 0;
}
