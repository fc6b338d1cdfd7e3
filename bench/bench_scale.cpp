// The figures of a profile of --rows=N transactions (default 10000), each beside its floor, in
// real time (the work runs on the database thread) with the peak memory (VmHWM, reset before each
// case where the kernel allows it, else the process's peak so far). The screens are the app's
// own pages in a window of the offscreen platform. Prints a table of figure / floor / ratio /
// goal / verdict at the end; scripts/bench.sh runs it at each size.
// The generated profile is cached in $TMPDIR/vorlek-bench between runs.
#include "app/pages/app_context.h"
#include "app/providers/data_providers.h"
#include "app/providers/ledger_providers.h"
#include "app/router/router.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/free_memory.h"
#include "core/crypto/encrypted_blob.h"
#include "core/crypto/secret_key.h"
#include "core/ids.h"
#include "data/backup/backup_container.h"
#include "data/backup/backup_document.h"
#include "data/backup/backup_service.h"
#include "data/backup/backup_writer.h"
#include "data/backup/packed_rows.h"
#include "data/database/app_database.h"
#include "data/database/file_key.h"
#include "data/database/profile_file.h"
#include "data/database/stamp_order.h"
#include "data/repositories/ledger_buckets.h"
#include "domain/balances.h"
#include "domain/budget_progress.h"
#include "domain/card_invoices.h"
#include "domain/goal_progress.h"
#include "domain/month_forecast.h"
#include "features/dashboard/dashboard_page.h"
#include "features/transactions/transaction_tile.h"
#include "features/transactions/transactions_page.h"
#include "shared/display/row_list_model.h"
#include "shared/ui/detached_task.h"
#include "shared/ui/render_scheduler.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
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

// One memory figure of /proc/self/status ("VmHWM:", "VmRSS:"), in megabytes.
double statusMegabytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

double peakMegabytes()
{
    return statusMegabytes("VmHWM:");
}

// The process's resident memory now (VmRSS), what the peak of a case starts from.
double residentMegabytes()
{
    return statusMegabytes("VmRSS:");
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

const std::string transactionColumns =
    "SELECT id, created_at, updated_at, deleted_at, type, amount_cents, date, description, category_id, "
    "account_id, to_account_id, notes, status, due_date, recurrence_id, recurrence_date, card_id, invoice_month, "
    "installment_group_id, installment_number, installment_count, payment_method FROM transactions";

// The key as the app's connection applies it: the hex key goes in through "PRAGMA hexkey", so
// SQLite3MC derives the page key from it (PBKDF2, 64,007 rounds) on every open.
void applyAppsKey(sqlite3 *handle, const QString &file)
{
    FileKey(file, databaseKey).apply(handle);
}

// With SQLite's own page cache, as the app's connection has it.
sqlite3 *openRaw(const QString &file, bool encrypted)
{
    sqlite3 *handle = nullptr;
    // Without SQLite's per-call locking, as the app's own connection opens its file.
    sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (encrypted) {
        applyAppsKey(handle, file);
    }
    return handle;
}

sqlite3 *openRaw(bool encrypted)
{
    const Fixture &fixture = Fixture::shared();
    return openRaw(encrypted ? fixture.profile : fixture.plain, encrypted);
}

// Every column of every row read with the C API; nothing is built.
qint64 stepEveryColumn(sqlite3_stmt *statement)
{
    qint64 sum = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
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

qint64 stepOnce(sqlite3 *handle, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
    const qint64 sum = stepEveryColumn(statement);
    sqlite3_finalize(statement);
    return sum;
}

// Steps the typed read's own statement again and again over one open connection.
void rawRead(benchmark::State &state, bool encrypted)
{
    sqlite3 *handle = openRaw(encrypted);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(handle, transactionColumns.c_str(), -1, &statement, nullptr);
    resetPeakMemory();
    for (auto _ : state) {
        benchmark::DoNotOptimize(stepEveryColumn(statement));
    }
    reportPeak(state);
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

// What the home screen's figures need, in one pass over the live rows: the columns that place an
// amount in an account's balance, a card's invoice, the month's money in and out and a budget's
// spending. Summed as they are stepped, with no sort: SQLite's GROUP BY would sort them first,
// which costs more than the read.
const char *const figuresColumns =
    "SELECT account_id, to_account_id, card_id, invoice_month, category_id, type, status, date, amount_cents "
    "FROM transactions WHERE deleted_at IS NULL";
const std::string liveTransactionColumns = std::string(transactionColumns) + " WHERE deleted_at IS NULL";

// The floors of an unlock: open the locked file, keyed as the app keys it, with SQLite's own
// cache, and read once what the figures need: their columns of every live row, or every column
// (what a design holding the rows must read). On a thread of its own, as the app's connection runs on
// one: its memory then comes and goes as the app's does.
void rawOpenRead(benchmark::State &state, const char *sql)
{
    const auto openAndRead = [sql] {
        std::thread reader([sql] {
            sqlite3 *handle = openRaw(true);
            benchmark::DoNotOptimize(stepOnce(handle, sql));
            sqlite3_close(handle);
        });
        reader.join();
    };
    // Once untimed, as the unlock is (unlockToHome).
    openAndRead();
    resetPeakMemory();
    for (auto _ : state) {
        openAndRead();
    }
    reportPeak(state);
}

// What one open costs with the key as the app applies it, beside the same open of a file keyed
// with the raw key (no derivation): the difference is the key derivation. Small files, so the
// open is all there is.
void keyedOpen(benchmark::State &state, bool rawKey)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("keyed.db"));
    const std::string rawPragma = "PRAGMA key = 'raw:" + databaseKey.toStdString() + "';";
    const auto key = [&](sqlite3 *handle) {
        if (rawKey) {
            sqlite3_exec(handle, rawPragma.c_str(), nullptr, nullptr, nullptr);
        } else {
            applyAppsKey(handle, file);
        }
    };
    {
        sqlite3 *handle = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        key(handle);
        sqlite3_exec(handle, "CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    }
    for (auto _ : state) {
        sqlite3 *handle = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        key(handle);
        if (stepOnce(handle, "SELECT x FROM t") != 1) {
            state.SkipWithError("the keyed file did not open");
        }
        sqlite3_close(handle);
    }
}

// The floor of a search or of "Todo o período" on the transactions screen, over one open
// connection as the app's: the listed entries' money in and out, and the rows a window shows,
// picked in SQL by the period and the searched text.
void rawListed(benchmark::State &state, const char *search, bool allPeriods)
{
    sqlite3 *handle = openRaw(true);
    std::string where = " WHERE deleted_at IS NULL";
    if (search) {
        where += std::string(" AND description LIKE '%") + search + "%'";
    }
    if (!allPeriods) {
        where += " AND date >= '2025-06-01' AND date < '2025-07-01'";
    }
    const std::string sums = "SELECT type, sum(amount_cents), count(*) FROM transactions" + where + " GROUP BY type";
    std::string window = transactionColumns + where + " ORDER BY date DESC, created_at DESC LIMIT 40";
    benchmark::DoNotOptimize(stepOnce(handle, sums.c_str()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(stepOnce(handle, sums.c_str()));
        benchmark::DoNotOptimize(stepOnce(handle, window.c_str()));
    }
    sqlite3_close(handle);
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
    // Whether every watched figure holds data. The figures need no transaction list: only the
    // list's own benchmarks read it.
    bool ready()
    {
        if (!_withFigures) {
            const auto &list = _container.read(app::transactionsProvider);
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
    app::ProviderContainer &container() { return _container; }

private:
    app::ProviderContainer _container;
    std::vector<app::ProviderSubscription> _subscriptions;
    bool _withFigures;
    int _updates = 0;
};

// Until the worker has run every job queued so far, the pass's memory handed back included (a
// moment after the figures are out): what a person does next comes later than that.
void settleAfterPass(AppDatabase &db)
{
    QEventLoop waiting;
    QTimer::singleShot(LedgerBucketsWatch::passMemoryDelayMs + 50, &waiting, &QEventLoop::quit);
    waiting.exec();
    await(db.customSelect(QStringLiteral("SELECT 1")));
}

// The program's main window: it stays shown across locks, as the app's does, so an unlock paints
// into the window it unlocked from.
QWidget &mainWindow()
{
    // Never deleted: it would otherwise go after the application object, which it must not outlive.
    static QWidget *const window = [] {
        auto *shown = new QWidget;
        shown->resize(1280, 800);
        shown->show();
        return shown;
    }();
    return *window;
}

// The app's pages over a provider container, in the main window of the offscreen platform.
class Window {
public:
    explicit Window(app::ProviderContainer &container)
        : _router(app::RouteTable{}, [] { return app::SessionStatus::unlocked; }), _context{container, _router},
          _host(&mainWindow())
    {
        _host.resize(mainWindow().size());
        app::holdContext(_host, _context);
        _host.show();
    }
    ~Window() { delete _page; }

    template<typename Page>
    Page *open()
    {
        auto *page = new Page(_context, &_host);
        page->resize(_host.size());
        page->show();
        _page = page;
        return page;
    }
    // Paints what the window shows now, as the next frame would.
    void paint() { _host.repaint(); }

private:
    app::Router _router;
    app::AppContext _context;
    QWidget _host;
    QPointer<QWidget> _page;
};

// The dashboard over a freshly opened profile: the provider graph's figures and the page itself.
struct Home {
    std::shared_ptr<AppDatabase> db;
    std::unique_ptr<HomeGraph> graph;
    std::unique_ptr<Window> window;
    features::DashboardPage *page = nullptr;

    explicit Home(std::shared_ptr<AppDatabase> opened)
        : db(std::move(opened)), graph(std::make_unique<HomeGraph>(db, true)), window(std::make_unique<Window>(graph->container()))
    {
        page = window->open<features::DashboardPage>();
        graph->waitUntilReady();
        showNow();
    }
    void showNow()
    {
        page->flush();
        window->paint();
    }
    // Until the worker has run every job queued so far, the pass's memory handed back included.
    void settle() { settleAfterPass(*db); }
    // What a lock does: the pages go, then the providers let go, then the file closes.
    void lock()
    {
        window.reset();
        graph.reset();
        await(db->close());
        db.reset();
    }
};

// Unlock: open the file with its key and run the app's provider graph and the dashboard page until
// every figure of the home screen holds data and is painted. The resident memory once the
// program is idle on it is the dashboard's.
void unlockToHome(benchmark::State &state)
{
    const Fixture &fixture = Fixture::shared();
    // One unlock untimed first: by the time a PIN is typed the app has shown its lock screen, so
    // its fonts, styles and code are warm.
    Home(fixture.open()).lock();
    state.counters["start_MB"] = residentMegabytes();
    double dashboard = 0;
    resetPeakMemory();
    for (auto _ : state) {
        Home home(fixture.open());
        state.PauseTiming();
        // The dashboard's memory once the program is idle, as a person finds it: the work the
        // worker queued after the figures were out (handing the pass's memory back) is done.
        home.settle();
        dashboard = std::max(dashboard, residentMegabytes());
        home.lock();
        state.ResumeTiming();
    }
    state.counters["dashboard_MB"] = dashboard;
    reportPeak(state);
}

// Lock from the dashboard: until the pages, the providers' values and the open file are gone.
void lockFromHome(benchmark::State &state)
{
    const Fixture &fixture = Fixture::shared();
    for (auto _ : state) {
        state.PauseTiming();
        Home home(fixture.open());
        state.ResumeTiming();
        home.lock();
    }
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
        settleAfterPass(*db);
        HomeGraph *watched = &graph;
        const QString id = std::get<QString>(await(db->customSelect(
            QStringLiteral("SELECT id FROM transactions WHERE deleted_at IS NULL ORDER BY date DESC, rowid LIMIT 1 OFFSET ?"),
            {SqlValue(rowCount / 2)})).at(0).at(0));
        const TransactionRecord middle = await(db->select<TransactionRecord>(Query{.where = QStringLiteral("id = ?"), .args = {id}})).front();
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

// --- saving one entry ------------------------------------------------------------------------

// Account entries (no card, no transfer, no series) around the middle of the newest-first list.
QList<TransactionRecord> entriesInTheMiddle(AppDatabase &db, qint64 count)
{
    const auto rows = await(db.customSelect(QStringLiteral(
        "SELECT id FROM transactions WHERE deleted_at IS NULL AND card_id IS NULL AND to_account_id IS NULL "
        "AND recurrence_id IS NULL AND account_id IS NOT NULL ORDER BY date DESC, rowid LIMIT ? OFFSET ?"),
        {SqlValue(qint64(count)), SqlValue(rowCount / 2)}));
    QList<TransactionRecord> entries;
    for (const auto &row : rows) {
        const QString id = std::get<QString>(row.at(0));
        entries.append(await(db.select<TransactionRecord>(Query{.where = QStringLiteral("id = ?"), .args = {id}})).front());
    }
    return entries;
}

TransactionDraft draftOf(const TransactionRecord &entry)
{
    TransactionDraft draft;
    draft.type = entry.type;
    draft.amountCents = entry.amountCents;
    draft.date = entry.date;
    draft.accountId = entry.accountId.value_or(QString());
    draft.status = entry.status;
    draft.description = entry.description;
    draft.categoryId = entry.categoryId;
    draft.notes = entry.notes;
    draft.paymentMethod = entry.paymentMethod;
    return draft;
}

enum class Save { insertAtTop, insertInMiddle, editThatMoves, remove };

// One entry saved as the form saves it (the repository behind the providers), with the dashboard
// open, until every figure caught up and the page is painted again. The write's own await is
// counted apart: write_ms is until the commit returned, derived_ms the rest (the app's derived
// work and the paint).
void saveToFigures(benchmark::State &state, Save save)
{
    QTemporaryDir dir;
    Home home(Fixture::shared().openCopy(dir));
    home.settle();
    const auto repository = home.graph->container().read(app::transactionsRepoProvider);
    const QList<TransactionRecord> middle = entriesInTheMiddle(*home.db, state.max_iterations + 1);
    if (middle.isEmpty()) {
        state.SkipWithError("no account entry in the middle of the list");
        return;
    }
    const QString newest = toIsoDate(today);
    qint64 index = 0;
    double writing = 0;
    double total = 0;
    resetPeakMemory();
    for (auto _ : state) {
        const int before = home.graph->updates();
        QElapsedTimer timer;
        timer.start();
        TransactionDraft draft = draftOf(middle.at(save == Save::remove ? index : 0));
        switch (save) {
        case Save::insertAtTop:
        case Save::insertInMiddle:
            draft.date = save == Save::insertAtTop ? newest : middle.front().date;
            draft.description = QStringLiteral("Padaria");
            await(repository->create(draft));
            break;
        case Save::editThatMoves:
            draft.date = index % 2 == 0 ? newest : middle.front().date;
            await(repository->edit(middle.front().id, draft));
            break;
        case Save::remove:
            await(repository->remove(middle.at(index).id));
            break;
        }
        writing += double(timer.nsecsElapsed()) / 1e6;
        while (home.graph->updates() == before) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        home.showNow();
        total += double(timer.nsecsElapsed()) / 1e6;
        ++index;
    }
    state.counters["write_ms"] = writing / double(index);
    state.counters["derived_ms"] = (total - writing) / double(index);
    reportPeak(state);
    home.lock();
}

// --- the transactions screen ------------------------------------------------------------------

// The longest time the interface thread spent in one event since the last reset: each event is
// delivered through notify, the calls a test makes itself go through `block`. Events of other
// threads (the database's worker runs its jobs as events) go through notify too and are not timed.
class BenchApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (_depth > 0 || QThread::currentThread() != thread()) {
            return QApplication::notify(receiver, event);
        }
        bool handled = false;
        block([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
    void block(const std::function<void()> &work)
    {
        ++_depth;
        QElapsedTimer timer;
        timer.start();
        try {
            work();
        } catch (...) {
            --_depth;
            throw;
        }
        --_depth;
        _longest = std::max(_longest, timer.nsecsElapsed());
    }
    void resetLongest() { _longest = 0; }
    double longestMilliseconds() const { return double(_longest) / 1e6; }

private:
    int _depth = 0;
    qint64 _longest = 0;
};

BenchApplication &benchApp()
{
    return *static_cast<BenchApplication *>(QCoreApplication::instance());
}

// Runs the event loop until `done` holds, waking at least every 50 ms; false after `seconds`.
bool waitUntil(const std::function<bool()> &done, int seconds = 120)
{
    QTimer wake;
    wake.start(50);
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void typeKey(QWidget *field, QChar key)
{
    const int code = key == u'\b' ? int(Qt::Key_Backspace) : int(key.toUpper().unicode());
    const QString text = key == u'\b' ? QString() : QString(key);
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QCoreApplication::sendEvent(field, &release);
}

// Lançamentos over the profile, shown with its rows; `changes` counts what its list model was told.
class TransactionsScreen {
public:
    // Over the shared profile, or over a copy of it in `copyIn` for a case that writes.
    explicit TransactionsScreen(const QTemporaryDir *copyIn = nullptr)
        : _db(copyIn ? std::shared_ptr<AppDatabase>(Fixture::shared().openCopy(*copyIn)) : Fixture::shared().open())
    {
        _container.overrideWith(app::databaseProvider, _db);
        _container.overrideWith(app::clockProvider,
            std::shared_ptr<const Clock>(std::make_shared<FixedClock>(DateTime::fromLocal(today, QTime(12, 0)))));
        _window = std::make_unique<Window>(_container);
        _page = _window->open<features::TransactionsPage>();
        QAbstractItemModel *model = _page->list()->rowModel();
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] { ++_changes; });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, model, [this] { ++_changes; });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model, [this] { ++_changes; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, [this] { ++_changes; });
        QObject::connect(model, &QAbstractItemModel::dataChanged, model, [this] { ++_changes; });
        _ready = waitUntil([this] { return _page->state() == ui::PageState::content || _page->state() == ui::PageState::empty; });
        settleAfterPass(*_db);
    }
    ~TransactionsScreen()
    {
        _window.reset();
        await(_db->close());
    }
    bool ready() const { return _ready; }
    features::TransactionsPage &page() { return *_page; }
    AppDatabase &database() { return *_db; }

    // Does `change`, then runs the loop until the list took new rows and no render is pending,
    // and paints. False when the list never changed.
    bool untilRepainted(const std::function<void()> &change)
    {
        const int before = _changes;
        benchApp().block(change);
        const bool changed = waitUntil([&] { return _changes != before && !_page->renderScheduler()->isPending(); }, 60);
        QCoreApplication::processEvents();
        benchApp().block([this] { _window->paint(); });
        return changed;
    }

private:
    std::shared_ptr<AppDatabase> _db;
    app::ProviderContainer _container;
    std::unique_ptr<Window> _window;
    features::TransactionsPage *_page = nullptr;
    int _changes = 0;
    bool _ready = false;
};

// One keystroke in the search of Lançamentos, typed into the page's own field: "Lançamento 1" and
// "Lançamento 12" in turn, so that every key changes the rows. ui_block_ms is the longest the
// interface thread was busy in one go.
void searchKeystroke(benchmark::State &state)
{
    TransactionsScreen screen;
    features::TransactionsPage &page = screen.page();
    page.setSearching(true);
    const QString start = QStringLiteral("Lançamento 1");
    if (!screen.ready() || !screen.untilRepainted([&] {
            for (const QChar key : start) {
                typeKey(page.searchField(), key);
            }
        })) {
        state.SkipWithError("the search did not change the list");
        return;
    }
    double longest = 0;
    qint64 keys = 0;
    for (auto _ : state) {
        benchApp().resetLongest();
        const QChar key = keys++ % 2 == 0 ? QChar(u'2') : QChar(u'\b');
        if (!screen.untilRepainted([&] { typeKey(page.searchField(), key); })) {
            state.SkipWithError("a keystroke did not change the list");
            return;
        }
        longest = std::max(longest, benchApp().longestMilliseconds());
    }
    state.counters["ui_block_ms"] = longest;
}

// "Todo o período" turned on and off through the page's filter.
void allPeriods(benchmark::State &state)
{
    TransactionsScreen screen;
    if (!screen.ready()) {
        state.SkipWithError("the transactions screen did not load");
        return;
    }
    features::TransactionsPage &page = screen.page();
    double longest = 0;
    for (auto _ : state) {
        benchApp().resetLongest();
        features::TransactionFilter filter = page.filter();
        filter.allPeriods = !filter.allPeriods;
        if (!screen.untilRepainted([&] { page.setFilter(filter); })) {
            state.SkipWithError("the period did not change the list");
            return;
        }
        longest = std::max(longest, benchApp().longestMilliseconds());
    }
    state.counters["ui_block_ms"] = longest;
}

QCoro::Task<void> commit(AppDatabase &db, TransactionsCompanion change, QString id)
{
    co_await db.update(change, Query{.where = QStringLiteral("id = ?"), .args = {std::move(id)}});
}

// One save while "Todo o período" is on show: an entry of the middle of the list has its amount
// and date changed, between its own day and today, so that it moves between the middle and the
// top; timed from the commit's start to the list on show changed and painted.
void saveWhileAllListed(benchmark::State &state)
{
    QTemporaryDir dir;
    TransactionsScreen screen(&dir);
    features::TransactionsPage &page = screen.page();
    features::TransactionFilter filter = page.filter();
    filter.allPeriods = true;
    if (!screen.ready() || !screen.untilRepainted([&] { page.setFilter(filter); })) {
        state.SkipWithError("the transactions screen did not list every date");
        return;
    }
    const QList<TransactionRecord> middle = entriesInTheMiddle(screen.database(), 1);
    if (middle.isEmpty()) {
        state.SkipWithError("no account entry in the middle of the list");
        return;
    }
    const QString dates[] = {toIsoDate(today), middle.front().date};
    qint64 amount = middle.front().amountCents;
    double longest = 0;
    for (auto _ : state) {
        benchApp().resetLongest();
        ++amount;
        const TransactionsCompanion change{.amountCents = amount, .date = dates[amount % 2]};
        if (!screen.untilRepainted([&] {
                ui::startDetached(commit(screen.database(), change, middle.front().id), "bench save");
            })) {
            state.SkipWithError("the save did not change the list");
            return;
        }
        longest = std::max(longest, benchApp().longestMilliseconds());
    }
    state.counters["ui_block_ms"] = longest;
}

crypto::SecretKey sealingKey()
{
    return crypto::SecretKey::fromBytes(QByteArray(32, '\x5a'));
}
const QByteArray salt(backupSaltSize, '\x11');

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

// A goal: a ratio to the floor, milliseconds or megabytes, each with its limit at up to 100,000
// transactions and at more (the larger profiles); none for a figure shown as a part of another.
enum class Unit { ratio, milliseconds, megabytes, none };
struct Goal {
    Unit unit = Unit::none;
    double upTo100k = 0;
    double above100k = 0;
    double limit() const { return rowCount <= 100'000 ? upTo100k : above100k; }
};

struct Figure {
    const char *label;
    const char *benchmark;
    const char *counter;  // nullptr: the benchmark's real time
    const char *floor;    // nullptr: an absolute figure
    Goal goal;
    const char *note;
};

const Figure figures[] = {
    {"unlock_to_home", "unlock_to_home", nullptr, "floor_open_figures", {Unit::ratio, 1.5, 1.5},
        "<= 1.5x a true floor (open with the app's key, default cache, the figures' columns once)"},
    {"", "unlock_to_home", nullptr, "floor_open_rows", {}, "beside the floor of a design that reads every live row"},
    {"dashboard_memory", "unlock_to_home", "dashboard_MB", nullptr, {Unit::megabytes, 80, 300},
        "< 80 MB at 100k, < 300 MB at 1M (this process's resident memory on the dashboard)"},
    {"lock", "lock", nullptr, nullptr, {Unit::milliseconds, 300, 300}, "< 300 ms"},
    {"key_open_app", "key_open_app", nullptr, "key_open_raw", {},
        "one open keyed as the app keys it, beside the raw key: the difference is the derivation"},
    {"save_insert_top", "save_insert_top", "derived_ms", nullptr, {Unit::milliseconds, 16, 50},
        "< 16 ms at 100k, < 50 ms at 1M of derived work"},
    {"save_insert_middle", "save_insert_middle", "derived_ms", nullptr, {Unit::milliseconds, 16, 50}, "as above"},
    {"save_edit_moves", "save_edit_moves", "derived_ms", nullptr, {Unit::milliseconds, 16, 50}, "as above"},
    {"save_delete", "save_delete", "derived_ms", nullptr, {Unit::milliseconds, 16, 50}, "as above"},
    {"save_write", "save_insert_top", "write_ms", nullptr, {}, "(the commit itself, apart from the above)"},
    {"search_keystroke", "search_keystroke", nullptr, "search_floor", {Unit::milliseconds, 50, 150},
        "< 50 ms at 100k, < 150 ms at 1M, to the visible rows painted"},
    {"", "search_keystroke", "ui_block_ms", nullptr, {Unit::milliseconds, 16, 16}, "interface thread blocked <= 16 ms"},
    {"all_periods", "all_periods", nullptr, "all_periods_floor", {Unit::milliseconds, 50, 150},
        "\"Todo o período\": < 50 ms at 100k, < 150 ms at 1M"},
    {"", "all_periods", "ui_block_ms", nullptr, {Unit::milliseconds, 16, 16}, "interface thread blocked <= 16 ms"},
    {"save_all_listed", "save_all_listed", nullptr, nullptr, {Unit::milliseconds, 50, 150},
        "a save while \"Todo o período\" is on show -> the list moved and painted"},
    {"", "save_all_listed", "ui_block_ms", nullptr, {Unit::milliseconds, 16, 16}, "interface thread blocked <= 16 ms"},
    {"edit_to_figures", "edit_to_figures", nullptr, nullptr, {Unit::milliseconds, 16, 50}, "amount edited in place"},
    {"edit_date_to_figures", "edit_date_to_figures", nullptr, nullptr, {Unit::milliseconds, 16, 50},
        "the edited row moves (written straight to the database)"},
    {"edit_to_list", "edit_to_list", nullptr, nullptr, {}, "(part of the edit: the list held by its receiver)"},
    {"derive_figures", "derive_figures", nullptr, nullptr, {}, "(part of the edit: the figures alone)"},
    {"watch_after_insert", "watch_after_insert", nullptr, nullptr, {}, "(part of the insert)"},
    {"typed_read", "typed_read", nullptr, "raw_read", {Unit::ratio, 1.5, 1.5}, "<= 1.5x"},
    {"list_query", "list_query", nullptr, "raw_read", {Unit::ratio, 1.2, 1.2}, "<= 1.2x"},
    {"export", "export", nullptr, "export_floor", {Unit::ratio, 1.5, 1.5}, "<= 1.5x, peak <= 3x document"},
    {"merge", "merge", nullptr, "batch_insert", {Unit::ratio, 3, 3}, "<= 3x"},
    {"raw_read", "raw_read", nullptr, "raw_read_plain", {Unit::ratio, 1.3, 1.3}, "<= 1.3x (encrypted / plain)"},
};

class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            Result &result = _results[run.run_name.function_name];
            result.milliseconds = run.GetAdjustedRealTime() * timeFactor(run.time_unit);
            result.skipped = run.error_occurred;
            for (const auto &[name, counter] : run.counters) {
                result.counters[name] = double(counter);
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%lld transactions (real time, one process; ratios are within this run)\n", static_cast<long long>(rowCount));
        std::printf("%-20s %10s %-20s %10s %7s %8s %-8s  %s\n", "figure", "value", "floor", "floor ms", "ratio", "peak MB",
            "verdict", "goal");
        for (const Figure &figure : figures) {
            printRow(figure);
        }
        std::fflush(stdout);
    }

private:
    struct Result {
        double milliseconds = 0;
        bool skipped = false;
        std::map<std::string, double> counters;
        double counter(const char *name) const
        {
            const auto found = counters.find(name);
            return found == counters.end() ? 0 : found->second;
        }
    };

    void printRow(const Figure &figure) const
    {
        const auto found = _results.find(figure.benchmark);
        if (found == _results.end() || found->second.skipped) {
            return;
        }
        const Result &result = found->second;
        const double value = figure.counter ? result.counter(figure.counter) : result.milliseconds;
        const auto floor = figure.floor ? _results.find(figure.floor) : _results.end();
        const bool hasFloor = floor != _results.end() && !floor->second.skipped && floor->second.milliseconds > 0;
        const double ratio = hasFloor ? value / floor->second.milliseconds : 0;
        const char *unit = figure.counter && std::string_view(figure.counter).ends_with("_MB") ? "MB" : "ms";
        char valueText[32];
        std::snprintf(valueText, sizeof valueText, "%.2f %s", value, unit);
        char floorText[16] = "-";
        char ratioText[16] = "-";
        if (hasFloor) {
            std::snprintf(floorText, sizeof floorText, "%.2f", floor->second.milliseconds);
            std::snprintf(ratioText, sizeof ratioText, "%.2f", ratio);
        }
        char peakText[16] = "-";
        if (const double peak = result.counter("peak_MB"); peak > 0) {
            std::snprintf(peakText, sizeof peakText, "%.1f", peak);
        }
        std::printf("%-20s %10s %-20s %10s %7s %8s %-8s  %s\n", figure.label, valueText, hasFloor ? figure.floor : "-",
            floorText, ratioText, peakText, verdict(figure.goal, figure.goal.unit == Unit::ratio ? ratio : value),
            figure.note);
        if (const double document = result.counter("document_MB"); document > 0) {
            const double peak = result.counter("peak_MB");
            std::printf("%-20s %10.1f MB document, peak %.1f MB = %.2fx the document (%.1f MB resident before)\n", "", document,
                peak, peak / document, result.counter("start_MB"));
        }
    }
    static const char *verdict(const Goal &goal, double value)
    {
        if (goal.unit == Unit::none || (goal.unit == Unit::ratio && value == 0)) {
            return "";
        }
        // A ratio or a ceiling: "<=" for ratios, "<" for the absolute goals.
        const bool met = goal.unit == Unit::ratio ? value <= goal.limit() : value < goal.limit();
        return met ? "met" : "MISSED";
    }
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
    // A small profile opens in tens of milliseconds: ten opens average out the machine's noise.
    const int few = large ? 1 : (rowCount <= 10'000 ? 10 : 3);
    const int saves = large ? 5 : 20;
    const auto add = [](const char *name, auto function, int iterations) {
        return benchmark::RegisterBenchmark(name, function)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
    };
    add("raw_read", [](benchmark::State &s) { rawRead(s, true); }, large ? 2 : 10);
    add("raw_read_plain", [](benchmark::State &s) { rawRead(s, false); }, large ? 2 : 10);
    add("key_open_app", [](benchmark::State &s) { keyedOpen(s, false); }, 10);
    add("key_open_raw", [](benchmark::State &s) { keyedOpen(s, true); }, 10);
    add("floor_open_figures", [](benchmark::State &s) { rawOpenRead(s, figuresColumns); }, few);
    add("floor_open_rows", [](benchmark::State &s) { rawOpenRead(s, liveTransactionColumns.c_str()); }, few);
    // Before any case that fills the heap, so that its peak is the unlock's own and not what
    // earlier cases left allocated.
    add("unlock_to_home", unlockToHome, few);
    add("lock", lockFromHome, few);
    add("typed_read", [](benchmark::State &s) { typedRead(s, Query{}); }, large ? 2 : 10);
    add("list_query", [](benchmark::State &s) { typedRead(s, liveTransactions); }, large ? 2 : 10);
    add("watch_after_insert", watchAfterInsert, saves);
    add("edit_to_list", [](benchmark::State &s) { editToFigures(s, false); }, saves);
    add("derive_figures", deriveOnly, saves);
    add("edit_to_figures", [](benchmark::State &s) { editToFigures(s, true); }, saves);
    add("edit_date_to_figures", [](benchmark::State &s) { editToFigures(s, true, Edit::date); }, large ? 6 : 20);
    add("save_insert_top", [](benchmark::State &s) { saveToFigures(s, Save::insertAtTop); }, saves);
    add("save_insert_middle", [](benchmark::State &s) { saveToFigures(s, Save::insertInMiddle); }, saves);
    add("save_edit_moves", [](benchmark::State &s) { saveToFigures(s, Save::editThatMoves); }, saves);
    add("save_delete", [](benchmark::State &s) { saveToFigures(s, Save::remove); }, saves);
    add("search_floor", [](benchmark::State &s) { rawListed(s, "Lançamento 12", false); }, large ? 3 : 10);
    add("search_keystroke", searchKeystroke, large ? 4 : 10);
    add("all_periods_floor", [](benchmark::State &s) { rawListed(s, nullptr, true); }, large ? 3 : 10);
    add("all_periods", allPeriods, large ? 4 : 10);
    add("save_all_listed", saveWhileAllListed, large ? 6 : 10);
    add("export_floor", exportFloor, few);
    add("export", exportBackup, few);
    add("batch_insert", [](benchmark::State &s) { merge(s, true); }, few);
    add("merge", [](benchmark::State &s) { merge(s, false); }, few);
}

}  // namespace

int main(int argc, char **argv)
{
    // As the program's entry sets it before anything else.
    keepAllocatorThresholdsFixed();
    // The pages need a window system; the offscreen one unless another is chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    BenchApplication application(argc, argv);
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
