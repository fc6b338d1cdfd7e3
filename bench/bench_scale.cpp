// The figures of a profile of --rows=N transactions (default 10000), each beside its floor, in
// real time (the work runs on the database thread) with the peak memory (VmHWM, reset before each
// case where the kernel allows it, else the process's peak so far). Prints a
// table of figure / floor / ratio / goal at the end; scripts/bench.sh runs it at each size.
// The generated profile is cached in $TMPDIR/vorlek-bench between runs.
#include "app/providers/data_providers.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/crypto/encrypted_blob.h"
#include "core/crypto/secret_key.h"
#include "core/ids.h"
#include "data/backup/backup_container.h"
#include "data/backup/backup_document.h"
#include "data/backup/backup_service.h"
#include "data/backup/backup_writer.h"
#include "data/backup/packed_rows.h"
#include "data/database/app_database.h"
#include "data/database/profile_file.h"
#include "data/database/stamp_order.h"
#include "domain/balances.h"
#include "domain/budget_progress.h"
#include "domain/card_invoices.h"
#include "domain/goal_progress.h"
#include "domain/month_forecast.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QCoroTask>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <thread>

namespace {

using namespace vorlek;

const QByteArray databaseKey = QByteArrayLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
const QDate today(2025, 6, 15);
qint64 rowCount = 10'000;

template<typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}
void await(QCoro::Task<void> task)
{
    QCoro::waitFor(std::move(task));
}

// --- peak memory ------------------------------------------------------------------------------

void resetPeakMemory()
{
    if (FILE *file = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", file);
        std::fclose(file);
    }
}

double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

void reportPeak(benchmark::State &state)
{
    state.counters["peak_MB"] = peakMegabytes();
}

// --- the generated profile --------------------------------------------------------------------

struct Household {
    QStringList accounts, cards, categories;
};

DateTime createdAt(qint64 i)
{
    return DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'000'000LL + i * 1'000'003LL, true);
}

void fillProfile(AppDatabase &db)
{
    const DateTime now = createdAt(0);
    Household household;
    Batch setup;
    for (int i = 0; i < 5; ++i) {
        household.accounts << newId();
        setup.insert(AccountsCompanion::insert(household.accounts.last(), now, now, QStringLiteral("Conta %1").arg(i),
            AccountType::checking, 0xFF1E88E5, QStringLiteral("bank")));
    }
    for (const Category &category : await(db.select<Category>())) {
        household.categories << category.id;
    }
    for (int i = 0; i < 3; ++i) {
        household.cards << newId();
        auto card = CardsCompanion::insert(household.cards.last(), now, now, QStringLiteral("Cartão %1").arg(i),
            CardBrand::visa, 0xFF8E24AA, 800000, 3 + i * 10, 10);
        card.paymentAccountId = std::optional<QString>(household.accounts.first());
        setup.insert(card);
    }
    for (int i = 0; i < 4; ++i) {
        setup.insert(BudgetsCompanion::insert(newId(), now, now, household.categories.at(i), 90000));
    }
    for (int i = 0; i < 2; ++i) {
        const QString goal = newId();
        setup.insert(GoalsCompanion::insert(goal, now, now, QStringLiteral("Meta %1").arg(i), 5000000, 0xFFFB8C00,
            QStringLiteral("flag")));
        for (int j = 0; j < 24; ++j) {
            setup.insert(GoalEntriesCompanion::insert(newId(), now, now, goal, 2500, QStringLiteral("2024-01-10")));
        }
    }
    await(db.batch(std::move(setup)));

    std::mt19937_64 dice(7);
    const auto between = [&](qint64 low, qint64 high) { return std::uniform_int_distribution<qint64>(low, high)(dice); };
    for (qint64 written = 0; written < rowCount;) {
        Batch batch;
        for (int n = 0; n < 20'000 && written < rowCount; ++n, ++written) {
            const QString date = toIsoDate(today.addDays(-between(-60, 730)));
            const bool onCard = between(0, 3) == 0;
            auto row = TransactionsCompanion::insert(newId(), createdAt(written), createdAt(written),
                between(0, 4) == 0 ? TransactionType::income : TransactionType::expense, between(500, 60000), date,
                between(0, 9) == 0 ? TransactionStatus::pending : TransactionStatus::paid);
            row.description = QStringLiteral("Lançamento %1").arg(written);
            row.categoryId = household.categories.at(between(0, household.categories.size() - 1));
            if (onCard) {
                row.type = TransactionType::expense;
                row.status = TransactionStatus::paid;
                row.cardId = household.cards.at(between(0, 2));
                row.invoiceMonth = date.left(7);
            } else {
                row.accountId = household.accounts.at(between(0, 4));
                row.paymentMethod = PaymentMethod::pix;
            }
            if (between(0, 49) == 0) {
                row.deletedAt = createdAt(written + 1);
            }
            batch.insert(row);
        }
        await(db.batch(std::move(batch)));
    }
    await(db.customSelect(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
}

// An unencrypted copy of the transactions, for the plain run of the same read.
void writePlainCopy(const QString &encrypted, const QString &plain)
{
    QFile::remove(plain);
    sqlite3 *handle = nullptr;
    sqlite3_open(encrypted.toUtf8().constData(), &handle);
    sqlite3_exec(handle, ("PRAGMA hexkey = '" + databaseKey.toStdString() + "';").c_str(), nullptr, nullptr, nullptr);
    const std::string attach = "ATTACH DATABASE '" + plain.toStdString() + "' AS plain KEY '';";
    sqlite3_exec(handle, attach.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "CREATE TABLE plain.transactions AS SELECT * FROM main.transactions;", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
}

struct Fixture {
    QString folder;
    QString profile;
    QString plain;

    static Fixture &shared()
    {
        static Fixture fixture = make();
        return fixture;
    }
    static Fixture make()
    {
        Fixture f;
        f.folder = QDir(QDir::tempPath()).filePath(QStringLiteral("vorlek-bench/rows-%1").arg(rowCount));
        f.profile = QDir(f.folder).filePath(QStringLiteral("profile.db"));
        f.plain = QDir(f.folder).filePath(QStringLiteral("plain.db"));
        const QString done = QDir(f.folder).filePath(QStringLiteral("complete"));
        if (!QFile::exists(done)) {
            QDir().mkpath(f.folder);
            QFile::remove(f.profile);
            auto db = await(openProfileDatabase(f.profile, databaseKey));
            fillProfile(*db);
            await(db->close());
            writePlainCopy(f.profile, f.plain);
            QFile(done).open(QIODevice::WriteOnly);
        }
        return f;
    }
    std::unique_ptr<AppDatabase> open() const
    {
        return await(openProfileDatabase(profile, databaseKey, std::make_shared<FixedClock>(DateTime::fromLocal(today, QTime(12, 0)))));
    }
    // A throw-away copy of the profile, for cases that write.
    std::unique_ptr<AppDatabase> openCopy(const QTemporaryDir &dir) const
    {
        const QString copy = QDir(dir.path()).filePath(QStringLiteral("copy.db"));
        QFile::remove(copy);
        QFile::copy(profile, copy);
        return await(openProfileDatabase(copy, databaseKey, std::make_shared<FixedClock>(DateTime::fromLocal(today, QTime(12, 0)))));
    }
};

// --- floors -------------------------------------------------------------------------------------

const char *const transactionColumns =
    "SELECT id, created_at, updated_at, deleted_at, type, amount_cents, date, description, category_id, "
    "account_id, to_account_id, notes, status, due_date, recurrence_id, recurrence_date, card_id, invoice_month, "
    "installment_group_id, installment_number, installment_count, payment_method FROM transactions";

sqlite3 *openRaw(bool encrypted)
{
    const Fixture &fixture = Fixture::shared();
    sqlite3 *handle = nullptr;
    // Without SQLite's per-call locking, as the app's own connection opens its file.
    sqlite3_open_v2((encrypted ? fixture.profile : fixture.plain).toUtf8().constData(), &handle,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (encrypted) {
        sqlite3_exec(handle, ("PRAGMA hexkey = '" + databaseKey.toStdString() + "';").c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(handle, "PRAGMA cache_size = -65536;", nullptr, nullptr, nullptr);
    return handle;
}

// Every column of every row read with the C API; nothing is built.
qint64 stepEveryColumn(sqlite3_stmt *statement)
{
    qint64 sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < 22; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_INTEGER) {
                sum += sqlite3_column_int64(statement, c);
            } else {
                benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
                sum += sqlite3_column_bytes(statement, c);
            }
        }
    }
    sqlite3_reset(statement);
    return sum;
}

// Steps the typed read's own statement over an open connection whose cache holds the file.
void rawRead(benchmark::State &state, bool encrypted)
{
    sqlite3 *handle = openRaw(encrypted);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(handle, transactionColumns, -1, &statement, nullptr);
    resetPeakMemory();
    for (auto _ : state) {
        benchmark::DoNotOptimize(stepEveryColumn(statement));
    }
    reportPeak(state);
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

// The floor of an unlock: open the locked file with its key and read every row once, each page
// read from the file and decrypted as the unlock must. On a thread of its own, as the app's
// connection runs on one: its memory then comes and goes as the app's does.
void rawOpenRead(benchmark::State &state)
{
    resetPeakMemory();
    for (auto _ : state) {
        std::thread reader([] {
            sqlite3 *handle = openRaw(true);
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(handle, transactionColumns, -1, &statement, nullptr);
            benchmark::DoNotOptimize(stepEveryColumn(statement));
            sqlite3_finalize(statement);
            sqlite3_close(handle);
        });
        reader.join();
    }
    reportPeak(state);
}

// --- the app's work -----------------------------------------------------------------------------

// The transaction list as the app watches it: live rows, newest date first, then newest created.
const Query liveTransactions{.where = QStringLiteral("deleted_at IS NULL"),
    .orderBy = QStringLiteral("date DESC, ") + byInstantDescending("created_at") + QStringLiteral(", rowid")};
const Query watchedTransactions{.where = liveTransactions.where,
    .orderBy = QStringLiteral("date DESC, ") + byInstantDescending("created_at")};

void typedRead(benchmark::State &state, const Query &query)
{
    auto db = Fixture::shared().open();
    await(db->count<TransactionRecord>());
    resetPeakMemory();
    for (auto _ : state) {
        auto rows = await(db->select<TransactionRecord>(query));
        benchmark::DoNotOptimize(rows.data());
        // Letting go of the list is not part of reading it (the app does so when the next list
        // replaces it).
        state.PauseTiming();
        rows = {};
        state.ResumeTiming();
    }
    reportPeak(state);
    await(db->close());
}

// What the home screen derives from the lists, as the data providers compute it.
struct Lists {
    QList<Account> accounts;
    QList<TransactionRecord> transactions;
    QList<CreditCard> cards;
    QList<Budget> budgets;
    QList<Goal> goals;
    QList<GoalEntry> entries;
};

qint64 deriveFigures(const Lists &lists)
{
    const Balances balances = computeBalances(lists.accounts, lists.transactions);
    const auto invoices = invoicesOfCards(lists.cards, lists.transactions, today);
    QList<InvoiceSummary> all;
    for (const CreditCard &card : lists.cards) {
        all.append(invoices.value(card.id));
    }
    const auto payable = app::payableInvoices(invoices, lists.cards);
    const auto pending = app::pendingTransactions(lists.transactions);
    const auto budgets = budgetProgress(lists.budgets, lists.transactions, today);
    qint64 figure = totalBalance(lists.accounts, balances) + payable.size() + pending.size() + budgets.size();
    for (const Goal &goal : lists.goals) {
        figure += goalProgress(goal, lists.entries, today).savedCents;
    }
    const MonthForecast forecast = monthEndForecast(lists.accounts, all, today, lists.transactions);
    benchmark::DoNotOptimize(forecast);
    return figure;
}

// The app's provider graph over an open database, with every figure of the home screen watched.
// `figures` counts the graph's updates (one per change, once every figure has caught up).
class HomeGraph {
public:
    HomeGraph(std::shared_ptr<AppDatabase> database, bool withFigures) : _withFigures(withFigures)
    {
        _container.overrideWith(app::databaseProvider, std::move(database));
        _container.overrideWith(app::clockProvider,
            std::shared_ptr<const Clock>(std::make_shared<FixedClock>(DateTime::fromLocal(today, QTime(12, 0)))));
        const auto count = [this] { ++_updates; };
        if (withFigures) {
            _subscriptions.push_back(_container.listen(app::balancesProvider, {}));
            _subscriptions.push_back(_container.listen(app::payableInvoicesProvider, {}));
            _subscriptions.push_back(_container.listen(app::budgetProgressProvider, {}));
            _subscriptions.push_back(_container.listen(app::goalProgressProvider, {}));
            _subscriptions.push_back(_container.listen(app::pendingProvider, {}));
            _subscriptions.push_back(_container.listen(app::dueDatesProvider, {}));
            // The forecast stands on balances and invoices: it is the last to be rebuilt.
            _subscriptions.push_back(_container.listen(app::forecastProvider, count));
        } else {
            _subscriptions.push_back(_container.listen(app::transactionsProvider, count));
        }
    }
    // Whether every watched figure holds data.
    bool ready()
    {
        const auto &list = _container.read(app::transactionsProvider);
        if (!list.hasValue() || list.isLoading() || !_withFigures) {
            return list.hasValue() && !list.isLoading();
        }
        return _container.read(app::forecastProvider).hasValue() && _container.read(app::budgetProgressProvider).hasValue()
            && _container.read(app::goalProgressProvider).hasValue() && _container.read(app::dueDatesProvider).hasValue()
            && _container.read(app::payableInvoicesProvider).hasValue();
    }
    void waitUntilReady()
    {
        while (!ready()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    int updates() const { return _updates; }
    const QList<TransactionRecord> &transactions() { return *_container.read(app::transactionsProvider).latest(); }

private:
    app::ProviderContainer _container;
    std::vector<app::ProviderSubscription> _subscriptions;
    bool _withFigures;
    int _updates = 0;
};

// Unlock: open the file with its key and run the app's provider graph until every figure of the
// home screen holds data.
void unlockToHome(benchmark::State &state)
{
    const Fixture &fixture = Fixture::shared();
    resetPeakMemory();
    for (auto _ : state) {
        std::shared_ptr<AppDatabase> db = fixture.open();
        auto graph = std::make_unique<HomeGraph>(db, true);
        graph->waitUntilReady();
        state.PauseTiming();
        graph.reset();
        await(db->close());
        state.ResumeTiming();
    }
    reportPeak(state);
}

// One edit: the app's provider graph after one commit, the transaction list alone or every
// derived figure of the home screen. The edit changes the amount of a row in the middle of the
// list, or its date, between its own and today, so that the row moves between the middle and
// the front of the list.
enum class Edit { amount, date };
void editToFigures(benchmark::State &state, bool figures, Edit edit = Edit::amount)
{
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> db = Fixture::shared().openCopy(dir);
    {
        HomeGraph graph(db, figures);
        graph.waitUntilReady();
        HomeGraph *watched = &graph;
        const TransactionRecord &middle = graph.transactions().at(graph.transactions().size() / 2);
        const QString id = middle.id;
        const QString dates[] = {toIsoDate(today), middle.date};
        qint64 amount = 1;
        resetPeakMemory();
        for (auto _ : state) {
            const int before = watched->updates();
            ++amount;
            const TransactionsCompanion change = edit == Edit::amount ? TransactionsCompanion{.amountCents = amount}
                                                                      : TransactionsCompanion{.date = dates[amount % 2]};
            await(db->update(change, Query{.where = QStringLiteral("id = ?"), .args = {id}}));
            while (watched->updates() == before) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        }
        reportPeak(state);
    }
    await(db->close());
}

// The figures alone, over lists already read: the domain's share of one edit.
void deriveOnly(benchmark::State &state)
{
    auto db = Fixture::shared().open();
    Lists lists;
    for (Account &a : await(db->select<Account>())) lists.accounts.append(std::move(a));
    for (CreditCard &c : await(db->select<CreditCard>())) lists.cards.append(std::move(c));
    for (Budget &b : await(db->select<Budget>())) lists.budgets.append(std::move(b));
    for (Goal &g : await(db->select<Goal>())) lists.goals.append(std::move(g));
    for (GoalEntry &e : await(db->select<GoalEntry>())) lists.entries.append(std::move(e));
    auto rows = await(db->select<TransactionRecord>(liveTransactions));
    lists.transactions = QList<TransactionRecord>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    await(db->close());
    resetPeakMemory();
    for (auto _ : state) {
        benchmark::DoNotOptimize(deriveFigures(lists));
    }
    reportPeak(state);
}

// One insert of a new entry, as the list shows it: the watch re-emits.
void watchAfterInsert(benchmark::State &state)
{
    QTemporaryDir dir;
    auto db = Fixture::shared().openCopy(dir);
    const QString account = await(db->select<Account>()).front().id;
    int emitted = 0;
    auto watch = db->watch<TransactionRecord>(watchedTransactions, [&](const QList<TransactionRecord> &) { ++emitted; });
    while (emitted == 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    qint64 next = rowCount;
    resetPeakMemory();
    for (auto _ : state) {
        const int before = emitted;
        auto row = TransactionsCompanion::insert(newId(), createdAt(next), createdAt(next), TransactionType::expense, 999,
            toIsoDate(today), TransactionStatus::paid);
        ++next;
        row.accountId = account;
        await(db->insert(row));
        while (emitted == before) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    reportPeak(state);
    watch.stop();
    await(db->close());
}

crypto::SecretKey sealingKey()
{
    return crypto::SecretKey::fromBytes(QByteArray(32, '\x5a'));
}
const QByteArray salt(backupSaltSize, '\x11');

// The process's resident memory now (VmRSS), what the peak of a case starts from.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

// What the app runs: the document written straight from the rows of one read transaction into
// one buffer, sealed there.
void exportBackup(benchmark::State &state)
{
    auto db = Fixture::shared().open();
    BackupService service(*db);
    resetPeakMemory();
    state.counters["start_MB"] = residentMegabytes();
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray sealed = await(service.document()).seal(sealingKey(), salt, backupIterations);
        size = sealed.size();
    }
    reportPeak(state);
    state.counters["document_MB"] = double(size) / (1024.0 * 1024.0);
    await(db->close());
}

// Every list of the document but the settings, its rows already decoded and packed in memory.
struct PackedList {
    const char *name;
    packed_rows::Bytes rows;
    void (*write)(BackupDocumentWriter &writer, const packed_rows::Bytes &rows);
};

template<TableRecord R>
void writePacked(BackupDocumentWriter &writer, const packed_rows::Bytes &rows)
{
    writer.packedRows<R>(packed_rows::Reader(rows.data(), rows.data() + rows.size()));
}

std::vector<PackedList> packEveryList(TransactionContext &tx)
{
    std::vector<PackedList> lists;
    forEachBackupList([&]<TableRecord R>(const char *name, QList<R> BackupRows::*) {
        if constexpr (!std::is_same_v<R, AppSetting>) {
            PackedList list{name, {}, &writePacked<R>};
            tx.forEachRow<R>([&list](const RowReader &row) { packed_rows::packRow<R>(list.rows, row); });
            lists.push_back(std::move(list));
        }
    });
    return lists;
}

// The floor of an export: the JSON text of the same rows, already in memory in the form the
// export's writer thread receives them, written by the same writer into one buffer and sealed
// there with AES-GCM, on one thread.
void exportFloor(benchmark::State &state)
{
    auto db = Fixture::shared().open();
    const BackupData snapshot = await(BackupService(*db).snapshot());
    const std::vector<PackedList> lists = await(db->transaction(packEveryList));
    await(db->close());
    const auto writeDocument = [&] {
        BackupDocumentWriter writer(UnsealedBackup::roomInFront, 64 * 1024 + rowCount * 600);
        writer.head(snapshot.schemaVersion(), snapshot.exportedAt(), snapshot.profileName());
        for (const PackedList &list : lists) {
            writer.beginList(list.name);
            list.write(writer, list.rows);
            writer.endList();
        }
        writer.list("settings", snapshot.settings());
        return UnsealedBackup(writer.finish(), QString());
    };
    if (writeDocument().document() != writeBackupDocument(snapshot)) {
        state.SkipWithError("the floor does not write the export's document");
        return;
    }
    resetPeakMemory();
    for (auto _ : state) {
        benchmark::DoNotOptimize(writeDocument().seal(sealingKey(), salt, backupIterations));
    }
    reportPeak(state);
}

std::unique_ptr<AppDatabase> emptyProfile(const QTemporaryDir &dir)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("empty.db"));
    QFile::remove(path);
    auto db = await(openProfileDatabase(path, databaseKey));
    await(db->deleteWhere<Category>());
    return db;
}

void merge(benchmark::State &state, bool plainInsert)
{
    BackupData data;
    {
        auto db = Fixture::shared().open();
        data = await(BackupService(*db).snapshot());
        await(db->close());
    }
    resetPeakMemory();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto empty = emptyProfile(dir);
        state.ResumeTiming();
        if (plainInsert) {
            await(empty->transaction([&data](TransactionContext &tx) {
                const BackupRows &rows = data.rows();
                for (const auto &r : rows.accounts) tx.insert(r);
                for (const auto &r : rows.categories) tx.insert(r);
                for (const auto &r : rows.cards) tx.insert(r);
                for (const auto &r : rows.recurrences) tx.insert(r);
                for (const auto &r : rows.transactions) tx.insert(r);
                for (const auto &r : rows.budgets) tx.insert(r);
                for (const auto &r : rows.goals) tx.insert(r);
                for (const auto &r : rows.goalEntries) tx.insert(r);
                for (const auto &r : rows.settings) tx.upsert(r);
            }));
        } else {
            benchmark::DoNotOptimize(await(BackupService(*empty).merge(data)));
        }
        state.PauseTiming();
        await(empty->close());
        state.ResumeTiming();
    }
    reportPeak(state);
}

// --- the table ----------------------------------------------------------------------------------

struct Figure {
    const char *name;
    const char *floor;  // nullptr: an absolute figure
    const char *goal;
};

const Figure figures[] = {
    {"unlock_to_home", "raw_open_read", "<= 2x"},
    {"raw_open_read", "raw_read", "(the unlock's floor: open, decrypt and read every row)"},
    {"edit_to_figures", nullptr, "< 16 ms at 100k, < 100 ms at 1M"},
    {"edit_date_to_figures", nullptr, "< 16 ms at 100k, < 100 ms at 1M (the edited row moves)"},
    {"edit_to_list", nullptr, "(part of the edit: the list held by its receiver)"},
    {"derive_figures", nullptr, "(part of the edit: the figures alone)"},
    {"watch_after_insert", nullptr, "(part of the edit)"},
    {"typed_read", "raw_read", "<= 1.5x"},
    {"list_query", "raw_read", "<= 1.2x"},
    {"export", "export_floor", "<= 1.5x, peak <= 3x document"},
    {"merge", "batch_insert", "<= 3x"},
    {"raw_read", "raw_read_plain", "<= 1.3x (encrypted / plain)"},
};

class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            Result &result = _results[run.run_name.function_name];
            result.milliseconds = run.GetAdjustedRealTime() * timeFactor(run.time_unit);
            const auto peak = run.counters.find("peak_MB");
            result.peak = peak == run.counters.end() ? 0 : double(peak->second);
            const auto document = run.counters.find("document_MB");
            result.documentMegabytes = document == run.counters.end() ? 0 : double(document->second);
            const auto start = run.counters.find("start_MB");
            result.startMegabytes = start == run.counters.end() ? 0 : double(start->second);
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%lld transactions (real time, one process; ratios are within this run)\n", static_cast<long long>(rowCount));
        std::printf("%-20s %12s %-16s %12s %8s %9s  %s\n", "figure", "ms", "floor", "floor ms", "ratio", "peak MB", "goal");
        for (const Figure &figure : figures) {
            const auto found = _results.find(figure.name);
            if (found == _results.end()) {
                continue;
            }
            const Result &result = found->second;
            const auto floor = figure.floor ? _results.find(figure.floor) : _results.end();
            if (floor != _results.end()) {
                std::printf("%-20s %12.2f %-16s %12.2f %8.2f %9.1f  %s\n", figure.name, result.milliseconds, figure.floor,
                    floor->second.milliseconds, result.milliseconds / floor->second.milliseconds, result.peak, figure.goal);
            } else {
                std::printf("%-20s %12.2f %-16s %12s %8s %9.1f  %s\n", figure.name, result.milliseconds, "-", "-", "-",
                    result.peak, figure.goal);
            }
            if (result.documentMegabytes > 0) {
                std::printf("%-20s %12.1f MB document, peak %.1f MB = %.2fx the document (%.1f MB resident before)\n", "",
                    result.documentMegabytes, result.peak, result.peak / result.documentMegabytes, result.startMegabytes);
            }
        }
        std::fflush(stdout);
    }

private:
    struct Result {
        double milliseconds = 0;
        double peak = 0;
        double documentMegabytes = 0;
        double startMegabytes = 0;
    };
    static double timeFactor(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-6;
        case benchmark::kMicrosecond: return 1e-3;
        case benchmark::kSecond: return 1e3;
        default: return 1;
        }
    }
    std::map<std::string, Result> _results;
};

void registerAll()
{
    const bool large = rowCount >= 1'000'000;
    const int few = large ? 1 : 3;
    const auto add = [](const char *name, auto function, int iterations) {
        benchmark::RegisterBenchmark(name, function)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
    };
    add("raw_read", [](benchmark::State &s) { rawRead(s, true); }, large ? 2 : 10);
    add("raw_read_plain", [](benchmark::State &s) { rawRead(s, false); }, large ? 2 : 10);
    add("raw_open_read", rawOpenRead, few);
    // Before any case that fills the heap, so that its peak is the unlock's own and not what
    // earlier cases left allocated.
    add("unlock_to_home", unlockToHome, few);
    add("typed_read", [](benchmark::State &s) { typedRead(s, Query{}); }, large ? 2 : 10);
    add("list_query", [](benchmark::State &s) { typedRead(s, liveTransactions); }, large ? 2 : 10);
    add("watch_after_insert", watchAfterInsert, large ? 5 : 20);
    add("edit_to_list", [](benchmark::State &s) { editToFigures(s, false); }, large ? 5 : 20);
    add("derive_figures", deriveOnly, large ? 5 : 20);
    add("edit_to_figures", [](benchmark::State &s) { editToFigures(s, true); }, large ? 5 : 20);
    add("edit_date_to_figures", [](benchmark::State &s) { editToFigures(s, true, Edit::date); }, large ? 6 : 20);
    add("export_floor", exportFloor, few);
    add("export", exportBackup, few);
    add("batch_insert", [](benchmark::State &s) { merge(s, true); }, few);
    add("merge", [](benchmark::State &s) { merge(s, false); }, few);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0) {
            rowCount = std::atoll(argv[i] + 7);
        } else {
            arguments.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    registerAll();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
