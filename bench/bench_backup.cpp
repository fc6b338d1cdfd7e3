// Export and import of a generated 100,000-entry profile, beside the floor of an export: the
// JSON text of the same document and AES-GCM over its bytes. Key derivation is left out there:
// those exports seal with a key derived once. At the end, the screen's export against the
// tool's, both deriving their key.
#include "core/clock.h"
#include "core/crypto/encrypted_blob.h"
#include "core/crypto/random_bytes.h"
#include "core/crypto/secret_key.h"
#include "data/backup/backup_container.h"
#include "data/backup/backup_document.h"
#include "data/backup/backup_service.h"
#include "data/database/app_database.h"
#include "data/database/profile_file.h"
#include "data/repositories/settings_keys.h"

#include "features/backup/backup_dialogs.h"
#include "features/backup/backup_export.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace vorlek {
namespace {

// Generates one backup of 100,000 transactions, the same on each run, loads it into a database in
// a temporary folder, and times reading, sealing, merging and replacing it. Profile::shared()
// builds both on first use, and the benchmarks ask for it before their timed loops, so that cost
// stays out of the results. The self-merge and the replace feed the shared database the backup it
// was filled from, and the exports after them read that same database. Database and service calls
// are coroutines, which await runs to their end on the calling thread.
constexpr int transactionCount = 100'000;
const QByteArray databaseKey(64, 'b');

// Blocks the caller by running an event loop until the task is done, then hands back its result. A
// Qt application object must exist by then, so nothing may call this while globals are being
// initialised.
template<typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

void await(QCoro::Task<void> task)
{
    QCoro::waitFor(std::move(task));
}

// The same prefix and number give the same id, so a row can refer to another by computing its id
// again: idOf("acct", 3) is "acct-00000003-4000-8000-000000000000". The prefix keeps the ids of
// different tables apart.
QString idOf(const char *prefix, int n)
{
    return QStringLiteral("%1-%2-4000-8000-000000000000").arg(QLatin1String(prefix)).arg(n, 8, 10, QLatin1Char('0'));
}

// Moments lie 1.000123 s apart, so their microsecond part varies too. The LL suffix matters: for n
// = 99,999 the offset is about 100 billion microseconds, far beyond a 32-bit int.
DateTime momentOf(int n)
{
    return DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'000'000LL + n * 1'000'123LL, true);
}

// References are made with a modulus no larger than the size of the list they point into (12
// accounts, 30 categories), so each one resolves inside the backup. Changing a list's size means
// changing the matching modulus below.
BackupData generatedBackup()
{
    BackupRows rows;
    for (int i = 0; i < 12; ++i) {
        rows.accounts.append(Account{idOf("acct", i), momentOf(i), momentOf(i), std::nullopt,
            QStringLiteral("Conta %1").arg(i), AccountType::checking, 0xFF1E88E5u, QStringLiteral("wallet"), 100000, false, i});
    }
    for (int i = 0; i < 30; ++i) {
        rows.categories.append(Category{idOf("catg", i), momentOf(i), momentOf(i), std::nullopt,
            QStringLiteral("Categoria %1").arg(i), i % 5 ? CategoryKind::expense : CategoryKind::income,
            QStringLiteral("cart"), 0xFF43A047u, false, i});
    }
    for (int i = 0; i < 4; ++i) {
        rows.cards.append(CreditCard{idOf("card", i), momentOf(i), momentOf(i), std::nullopt,
            QStringLiteral("Cartão %1").arg(i), CardBrand::visa, 0xFF8E24AAu, 800000, 3, 10, idOf("acct", i),
            QStringLiteral("4242"), false, i});
    }
    for (int i = 0; i < 20; ++i) {
        rows.recurrences.append(Recurrence{idOf("recr", i), momentOf(i), momentOf(i), std::nullopt,
            TransactionType::expense, 15000, QStringLiteral("Assinatura %1").arg(i), idOf("catg", i % 30),
            idOf("acct", i % 12), std::nullopt, QString(), RecurrenceFrequency::monthly, 1, QStringLiteral("2023-01-05"),
            std::nullopt});
        rows.budgets.append(Budget{idOf("budg", i), momentOf(i), momentOf(i), std::nullopt, idOf("catg", i), 90000});
    }
    rows.transactions.reserve(transactionCount);
    for (int i = 0; i < transactionCount; ++i) {
        TransactionRecord row;
        row.id = idOf("tran", i);
        row.createdAt = row.updatedAt = momentOf(i);
        row.type = TransactionType::expense;
        row.amountCents = 100 + i % 50000;
        // Thirty entries share a day: i = 59 falls on 2015-01-02, and the last, i = 99,999, is
        // 3,333 days after the start, on 2024-02-16.
        row.date = QDate(2015, 1, 1).addDays(i / 30).toString(Qt::ISODate);
        row.description = QStringLiteral("Compra número %1").arg(i);
        row.categoryId = idOf("catg", i % 30);
        row.status = TransactionStatus::paid;
        // An entry belongs either to a card, with an invoice month, or to an account, with a
        // payment method, never to both. The invoice month is cut from the ISO date: "2015-01-02"
        // gives "2015-01".
        if (i % 4 == 0) {
            row.cardId = idOf("card", i % 4);
            row.invoiceMonth = row.date.left(7);
        } else {
            row.accountId = idOf("acct", i % 12);
            row.paymentMethod = PaymentMethod::pix;
        }
        // Gives 2,000 of the entries a deletion time, one step after their creation, so the
        // document also carries deleted rows.
        if (i % 50 == 0) {
            row.deletedAt = momentOf(i + 1);
        }
        rows.transactions.append(std::move(row));
    }
    for (int i = 0; i < 5; ++i) {
        rows.goals.append(Goal{idOf("goal", i), momentOf(i), momentOf(i), std::nullopt, QStringLiteral("Meta %1").arg(i),
            5000000, QStringLiteral("2030-01-01"), 0xFFFB8C00u, QStringLiteral("flag"), std::nullopt, false, i});
        for (int j = 0; j < 40; ++j) {
            // i * 40 + j numbers the entries without a gap or repeat over all goals, 0 to 199; j
            // alone would give the five goals the same ids.
            rows.goalEntries.append(GoalEntry{idOf("gent", i * 40 + j), momentOf(j), momentOf(j), std::nullopt,
                idOf("goal", i), 2500, QStringLiteral("2024-01-10"), QString()});
        }
    }
    rows.settings = {AppSetting{settings::userName.key.toString(), QStringLiteral("Família Bench"), momentOf(0)},
        AppSetting{settings::modules.key.toString(), QStringLiteral("[\"bills\",\"cards\",\"goals\",\"budget\"]"), momentOf(0)}};
    return BackupData(5, momentOf(0), QStringLiteral("Família Bench"), std::move(rows));
}

// One generated backup and one profile holding it, made on first use and kept for the run.
struct Profile {
    // Declared before the database because members are destroyed in reverse order: the database
    // goes first, and only then is the folder with its file removed.
    QTemporaryDir folder;
    BackupData backup = generatedBackup();
    std::unique_ptr<AppDatabase> database;
    int fresh = 0;

    Profile()
    {
        database = openFresh();
        await(BackupService(*database).replace(backup));
    }
    // The counter gives each call its own file (p0.db, p1.db and so on), so a new profile never
    // opens one that already has rows. The caller owns the database.
    std::unique_ptr<AppDatabase> openFresh()
    {
        return await(openProfileDatabase(
            QDir(folder.path()).filePath(QStringLiteral("p%1.db").arg(fresh++)), databaseKey, std::make_shared<SystemClock>()));
    }
    // A function-local static is built at the first call, which happens inside a benchmark and so
    // after main has made the application object that await needs.
    static Profile &shared()
    {
        static Profile profile;
        return profile;
    }
};

crypto::SecretKey benchKey()
{
    return crypto::SecretKey::fromBytes(QByteArray(32, '\x5a'));
}

void BM_ExportSnapshotJsonSeal(benchmark::State &state)
{
    Profile &profile = Profile::shared();
    const QByteArray salt = crypto::randomBytes(backupSaltSize);
    BackupService service(*profile.database);
    for (auto _ : state) {
        // Sealing takes the data by move, so each iteration has to read a snapshot of its own.
        BackupData data = await(service.snapshot());
        benchmark::DoNotOptimize(await(encryptBackupWithKey(std::move(data), benchKey(), salt, backupIterations)));
    }
}
BENCHMARK(BM_ExportSnapshotJsonSeal)->Unit(benchmark::kMillisecond);

// The reading half of the benchmark above; the difference between the two is the cost of the JSON
// text and the sealing.
void BM_ExportSnapshotOnly(benchmark::State &state)
{
    BackupService service(*Profile::shared().database);
    for (auto _ : state) {
        benchmark::DoNotOptimize(await(service.snapshot()));
    }
}
BENCHMARK(BM_ExportSnapshotOnly)->Unit(benchmark::kMillisecond);

// The floor: the text of an already built document and AES-GCM over those bytes.
void BM_FloorJsonTextAndAesGcm(benchmark::State &state)
{
    // The JSON tree is built once, outside the loop, so neither the database read nor the
    // conversion of rows to JSON is counted.
    const nlohmann::ordered_json document = Profile::shared().backup.toJson();
    const QByteArray salt = crypto::randomBytes(backupSaltSize);
    const crypto::SecretKey key = benchKey();
    for (auto _ : state) {
        // The view passed to sealNow does not own its bytes, so this string has to live until the
        // call returns.
        const std::string text = document.dump();
        benchmark::DoNotOptimize(crypto::EncryptedBlob::sealNow(backupIterations, key,
            QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), salt));
    }
}
BENCHMARK(BM_FloorJsonTextAndAesGcm)->Unit(benchmark::kMillisecond);

void BM_ReadDocument(benchmark::State &state)
{
    const QByteArray bytes = backupDocumentBytes(Profile::shared().backup);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readBackupDocument(bytes));
    }
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

void BM_MergeIntoCopyOfItself(benchmark::State &state)
{
    Profile &profile = Profile::shared();
    BackupService service(*profile.database);
    for (auto _ : state) {
        benchmark::DoNotOptimize(await(service.merge(profile.backup)));
    }
}
BENCHMARK(BM_MergeIntoCopyOfItself)->Unit(benchmark::kMillisecond);

// Each iteration merges into a new file, since after one merge the profile would no longer be
// empty. Opening, clearing and closing it happen with the timer paused.
void BM_MergeIntoEmptyProfile(benchmark::State &state)
{
    Profile &profile = Profile::shared();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<AppDatabase> empty = profile.openFresh();
        // Called without a condition, this clears the category table, so the merge meets no
        // categories but the backup's own.
        await(empty->deleteWhere<Category>());
        state.ResumeTiming();
        benchmark::DoNotOptimize(await(BackupService(*empty).merge(profile.backup)));
        state.PauseTiming();
        await(empty->close());
        state.ResumeTiming();
    }
}
// The fixed count also bounds the untimed work: three more profiles are opened, and their files
// stay in the folder until the shared profile is destroyed.
BENCHMARK(BM_MergeIntoEmptyProfile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplaceImport(benchmark::State &state)
{
    Profile &profile = Profile::shared();
    BackupService service(*profile.database);
    for (auto _ : state) {
        await(service.replace(profile.backup));
    }
}
BENCHMARK(BM_ReplaceImport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The backup screen's export beside `vorlek-dev export`, both with the real key derivation and
// the file written: the screen seals through the same step its export tile runs, under the
// progress dialog on a shown window, and writes as its save step does. The screen's goal is
// under twice the tool's time. The work runs on the database and derivation workers: real time.
const QString exportPassword = QStringLiteral("senha do bench");

void BM_ExportLikeTheTool(benchmark::State &state)
{
    Profile &profile = Profile::shared();
    const QString out = QDir(profile.folder.path()).filePath(QStringLiteral("tool.fbak"));
    const BackupService service(*profile.database);
    for (auto _ : state) {
        const QByteArray sealed = await(service.exportBackup(exportPassword)).bytes;
        // QSaveFile writes to a temporary file and puts it in place of the target only on commit,
        // so a failed iteration leaves the previous file as it was. Comparing the written size
        // catches a short write before that.
        QSaveFile file(out);
        if (!file.open(QIODevice::WriteOnly) || file.write(sealed) != sealed.size() || !file.commit()) {
            // SkipWithError marks the run as failed but does not leave the loop, so the break is
            // needed.
            state.SkipWithError("the file was not written");
            break;
        }
    }
}
// CPU time would by default count the main thread alone, which mostly waits here while the workers
// run.
BENCHMARK(BM_ExportLikeTheTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ExportThroughTheScreen(benchmark::State &state)
{
    Profile &profile = Profile::shared();
    const QString out = QDir(profile.folder.path()).filePath(QStringLiteral("screen.fbak"));
    // Not owning: the profile keeps its database for the whole run.
    const std::shared_ptr<AppDatabase> database(std::shared_ptr<void>(), profile.database.get());
    QWidget window;
    window.resize(1280, 720);
    window.show();
    for (auto _ : state) {
        // Waiting on the event loop lets the progress dialog be shown and painted while the
        // workers run, so its cost is part of the measured time.
        const QByteArray sealed = await(features::sealBackupWithProgress(
            &window, database, exportPassword, QStringLiteral("Criptografando o backup…"))).bytes;
        features::writeBackupFile(out, sealed);
        // The closed dialog goes away on the event loop, as it does in the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_ExportThroughTheScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace vorlek

int main(int argc, char **argv)
{
    // The screen's path shows its progress dialog on a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is built, so the variable has to be set
    // before it.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
