// Generation of pending occurrences for 200 monthly series that started a year ago (about
// 14 occurrences each), on an encrypted profile database.
#include "core/clock.h"
#include "core/dates.h"
#include "core/ids.h"
#include "data/database/profile_file.h"
#include "data/repositories/recurrences_repository.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <QCoroTask>

namespace {

using namespace vorlek;

// Also the growth per iteration: the table holds 200 series in the first timed pass and 1000 in
// the fifth.
constexpr int seriesCount = 200;

// Each call takes new ids, so repeated batches add series instead of colliding with earlier ones.
// The start day stays within 1 to 28, which exists in every month: i = 30 gives 1 + 2, so 3 June
// 2024.
Batch seriesBatch(const QString &accountId, const DateTime &now)
{
    Batch batch;
    for (int i = 0; i < seriesCount; ++i) {
        auto row = RecurrencesCompanion::insert(newId(), now, now, TransactionType::expense, 1000 + i, accountId,
            RecurrenceFrequency::monthly, toIsoDate(QDate(2024, 6, 1 + i % 28)));
        batch.insert(row);
    }
    return batch;
}

void generateForTwoHundredSeries(benchmark::State &state)
{
    QTemporaryDir folder;
    auto clock = std::make_shared<FixedClock>(DateTime::fromLocal(QDate(2025, 6, 10), QTime(12, 0)));
    auto db = QCoro::waitFor(openProfileDatabase(folder.filePath(QStringLiteral("bench.db")),
        QByteArray("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"), clock));
    const DateTime now = clock->nowUtc();
    const QString accountId = newId();
    // The series carry this account's id, so the account is stored before the first batch.
    QCoro::waitFor(db->insert(AccountsCompanion::insert(accountId, now, now, QStringLiteral("Conta"), AccountType::checking,
        0xFF1E88E5, QStringLiteral("bank"))));
    RecurrencesRepository repo(*db);
    qint64 inserted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Only the new series have anything to generate; the earlier ones are scanned again.
        QCoro::waitFor(db->batch(seriesBatch(accountId, now)));
        state.ResumeTiming();
        inserted += QCoro::waitFor(repo.generate());
    }
    // The flag divides the sum over all passes by their number, giving the rows generated per
    // pass.
    state.counters["occurrences"] = benchmark::Counter(double(inserted), benchmark::Counter::kAvgIterations);
    QCoro::waitFor(db->close());
}
// The count is fixed because each pass leaves a larger table to scan; averages over different
// counts would not compare.
BENCHMARK(generateForTwoHundredSeries)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv)
{
    // Must exist before the first waitFor, which runs an event loop.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
