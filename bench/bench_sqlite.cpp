// Floor figures of the linked SQLite3 Multiple Ciphers build: keyed inserts in one transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>

// Times inserts into an encrypted database in a temporary folder, each loop pass being one
// transaction through a single prepared statement. Opening, keying and preparing come before the
// loop, outside the timing.
static void BM_KeyedInsertBatch(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("bench.db")).toUtf8();
    sqlite3 *db = nullptr;
    sqlite3_open(path.constData(), &db);
    // The key has to be set before the first statement that touches the file.
    sqlite3_exec(db, "PRAGMA hexkey='00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff';", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(id TEXT PRIMARY KEY, amount INTEGER, note TEXT);", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?, ?)", -1, &insert, nullptr);
    // Runs on across batches so the primary key never repeats: with 1000 rows a batch, the second
    // starts at id 1000.
    long long next = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < state.range(0); ++i, ++next) {
            const std::string id = std::to_string(next);
            // SQLite copies this text, since `id` dies with each pass while the binding outlives
            // the reset.
            sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, next);
            sqlite3_bind_text(insert, 3, "mercado", -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Finalized first, because sqlite3_close refuses with SQLITE_BUSY while a statement remains.
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(BM_KeyedInsertBatch)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
