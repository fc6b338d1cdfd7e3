// Saving one entry at --rows=N transactions (default 100000), in real time (the work runs on the
// database thread): from the write to every figure of the home screen updated and the dashboard
// built from them, for an insert at the top of the list, one in the middle, an edit that moves a
// row across dates and a delete; then locking (the graph and the database let go) and unlocking.
// The generated profile is cached in $TMPDIR/vorlek-bench/save-rows-N between runs.
#include "app/providers/data_providers.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/ids.h"
#include "data/database/app_database.h"
#include "data/database/profile_file.h"
#include "features/dashboard/dashboard_view_model.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QCoroTask>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>

namespace {

using namespace vorlek;

// Used both to create the cached profile and to open it again. After changing it, delete the
// cached folder: its marker file would keep the old profile in use under the old key.
const QByteArray databaseKey = QByteArrayLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
// Stands for the current day in both the generated dates and the clock, so the figures don't
// depend on when the benchmark runs.
const QDate today(2025, 6, 15);
// Set by main before anything is registered or opened: the cache folder, the iteration counts and
// the timestamps of new rows all derive from it.
qint64 rowCount = 100'000;

// Blocks the caller while a nested event loop runs, so queued events, provider updates among them,
// may be delivered before it returns.
template<typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}
void await(QCoro::Task<void> task)
{
    QCoro::waitFor(std::move(task));
}

// Gives strictly increasing times, 1.000003 seconds apart: row 2 is 2.000006 seconds after row 0.
// No two indexes share an instant, and the microsecond part varies too.
DateTime createdAt(qint64 i)
{
    return DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'000'000LL + i * 1'000'003LL, true);
}

// Builds a new clock per call, but each one reads noon of the same day, so the database and the
// providers agree on the time.
std::shared_ptr<const Clock> fixedClock()
{
    return std::make_shared<FixedClock>(DateTime::fromLocal(today, QTime(12, 0)));
}

// Five accounts, three cards, four budgets, two goals, and rows over two years and two months
// ahead: a tenth pending, a quarter on a card, one in fifty deleted.
void fillProfile(AppDatabase &db)
{
    const DateTime now = createdAt(0);
    QStringList accounts, cards, categories;
    Batch setup;
    for (int i = 0; i < 5; ++i) {
        accounts << newId();
        setup.insert(AccountsCompanion::insert(accounts.last(), now, now, QStringLiteral("Conta %1").arg(i),
            AccountType::checking, 0xFF1E88E5, QStringLiteral("bank")));
    }
    // The categories are those the new database already holds. At least four are needed, since the
    // budgets below take the first four by index.
    for (const Category &category : await(db.select<Category>())) {
        categories << category.id;
    }
    for (int i = 0; i < 3; ++i) {
        cards << newId();
        auto card = CardsCompanion::insert(cards.last(), now, now, QStringLiteral("Cartão %1").arg(i), CardBrand::visa,
            0xFF8E24AA, 800000, 3 + i * 10, 10);
        card.paymentAccountId = std::optional<QString>(accounts.first());
        setup.insert(card);
    }
    for (int i = 0; i < 4; ++i) {
        setup.insert(BudgetsCompanion::insert(newId(), now, now, categories.at(i), 90000));
    }
    for (int i = 0; i < 2; ++i) {
        const QString goal = newId();
        setup.insert(GoalsCompanion::insert(goal, now, now, QStringLiteral("Meta %1").arg(i), 5000000, 0xFFFB8C00,
            QStringLiteral("flag")));
        // 24 entries of 2500 put 60000 cents into each goal.
        for (int j = 0; j < 24; ++j) {
            setup.insert(GoalEntriesCompanion::insert(newId(), now, now, goal, 2500, QStringLiteral("2024-01-10")));
        }
    }
    // Written before the transactions, whose rows refer to these accounts and cards by id.
    await(db.batch(std::move(setup)));

    // The fixed seed makes the drawn dates, amounts and links repeat for the same standard
    // library. Adding, removing or reordering a draw shifts every later row, and cached profiles
    // keep the old data until their folder is deleted.
    std::mt19937_64 dice(7);
    const auto between = [&](qint64 low, qint64 high) { return std::uniform_int_distribution<qint64>(low, high)(dice); };
    // Rows go in batches of at most 20,000, which bounds the memory one batch holds. Both loops
    // advance the same counter, so 50,000 rows make batches of 20,000, 20,000 and 10,000.
    for (qint64 written = 0; written < rowCount;) {
        Batch batch;
        for (int n = 0; n < 20'000 && written < rowCount; ++n, ++written) {
            // The draw is negated: 730 gives a day two years back, -60 gives one 60 days ahead.
            const QString date = toIsoDate(today.addDays(-between(-60, 730)));
            auto row = TransactionsCompanion::insert(newId(), createdAt(written), createdAt(written),
                between(0, 4) == 0 ? TransactionType::income : TransactionType::expense, between(500, 60000), date,
                between(0, 9) == 0 ? TransactionStatus::pending : TransactionStatus::paid);
            row.description = QStringLiteral("Lançamento %1").arg(written);
            row.categoryId = categories.at(between(0, categories.size() - 1));
            // Card rows replace the type and status drawn above and are always paid expenses. Only
            // the other three quarters keep their draw, so about 7.5% of all rows end up pending
            // (a tenth of 75%) and about 15% income.
            if (between(0, 3) == 0) {
                row.type = TransactionType::expense;
                row.status = TransactionStatus::paid;
                row.cardId = cards.at(between(0, 2));
                // The invoice month is simply the month of the purchase: 2025-06-15 gives 2025-06.
                // The card's own days play no part.
                row.invoiceMonth = date.left(7);
            } else {
                row.accountId = accounts.at(between(0, 4));
                row.paymentMethod = PaymentMethod::pix;
            }
            // A deleted row stays in the table with a deletion time one step after its creation,
            // so queries still have to filter it out.
            if (between(0, 49) == 0) {
                row.deletedAt = createdAt(written + 1);
            }
            batch.insert(row);
        }
        await(db.batch(std::move(batch)));
    }
    // Moves everything from the write-ahead log into the main file. openCopy copies that one file,
    // so rows left in the log would be missing from the copy.
    await(db.customSelect(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
}

// The initializer of the static runs once per process, so the row count of the first call decides
// the folder for the rest of the run.
QString profilePath()
{
    static const QString path = [] {
        const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("vorlek-bench/save-rows-%1").arg(rowCount));
        const QString profile = QDir(folder).filePath(QStringLiteral("profile.db"));
        const QString done = QDir(folder).filePath(QStringLiteral("complete"));
        // The marker is written last. A run stopped halfway leaves none, and the next run removes
        // the partial profile and starts over.
        if (!QFile::exists(done)) {
            QDir().mkpath(folder);
            QFile::remove(profile);
            auto db = await(openProfileDatabase(profile, databaseKey));
            fillProfile(*db);
            await(db->close());
            // Only the existence of this empty file matters; the temporary object closes it at the
            // end of the statement.
            QFile(done).open(QIODevice::WriteOnly);
        }
        return profile;
    }();
    return path;
}

std::shared_ptr<AppDatabase> openProfile(const QString &path)
{
    return await(openProfileDatabase(path, databaseKey, fixedClock()));
}

// A throw-away copy of the profile, for cases that write.
std::shared_ptr<AppDatabase> openCopy(const QTemporaryDir &dir)
{
    // QFile::copy doesn't overwrite, so each caller passes a fresh folder. That folder must
    // outlive the database opened in it.
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("copy.db"));
    QFile::copy(profilePath(), copy);
    return openProfile(copy);
}

// The providers the home screen watches, over an open database; `updates` counts the turns in
// which the forecast (the last figure rebuilt) moved.
class HomeGraph {
public:
    // The overrides come before the first listen, so that the providers start on this database and
    // the fixed time. The last listener captures this object, so a graph must stay at its address:
    // callers keep it in a local or behind a unique_ptr.
    explicit HomeGraph(std::shared_ptr<AppDatabase> database)
    {
        _container.overrideWith(app::databaseProvider, std::move(database));
        _container.overrideWith(app::clockProvider, fixedClock());
        _subscriptions.push_back(_container.listen(app::accountsProvider, {}));
        _subscriptions.push_back(_container.listen(app::transactionsProvider, {}));
        _subscriptions.push_back(_container.listen(app::cardsProvider, {}));
        _subscriptions.push_back(_container.listen(app::balancesProvider, {}));
        _subscriptions.push_back(_container.listen(app::invoicesProvider, {}));
        _subscriptions.push_back(_container.listen(app::payableInvoicesProvider, {}));
        _subscriptions.push_back(_container.listen(app::budgetProgressProvider, {}));
        _subscriptions.push_back(_container.listen(app::goalProgressProvider, {}));
        _subscriptions.push_back(_container.listen(app::pendingProvider, {}));
        _subscriptions.push_back(_container.listen(app::dueDatesProvider, {}));
        _subscriptions.push_back(_container.listen(app::forecastProvider, [this] { ++_updates; }));
    }
    // The list must also have stopped loading, as it can hold a value while a newer one is on its
    // way.
    bool ready()
    {
        const auto &list = _container.read(app::transactionsProvider);
        return list.hasValue() && !list.isLoading() && _container.read(app::forecastProvider).hasValue()
            && _container.read(app::budgetProgressProvider).hasValue() && _container.read(app::goalProgressProvider).hasValue()
            && _container.read(app::dueDatesProvider).hasValue() && _container.read(app::payableInvoicesProvider).hasValue();
    }
    // Sleeps until an event arrives and checks again after each round. There is no time limit: a
    // figure that never gets a value blocks here for good.
    void waitUntilReady()
    {
        while (!ready()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    // The count must be read before the write. Read afterwards, it could already include the
    // update, and the loop would wait for another that never comes.
    void waitForUpdateAfter(int before)
    {
        while (_updates == before) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    int updates() const { return _updates; }
    // Dereferences the latest value, so the list must have loaded: call waitUntilReady first.
    const QList<TransactionRecord> &transactions() { return *_container.read(app::transactionsProvider).latest(); }

    // What the dashboard page builds from the providers in its render.
    qint64 buildDashboard()
    {
        // Gathering the inputs is part of the measured work. Each value is dereferenced unchecked,
        // so the providers must hold data by now.
        features::DashboardInputs inputs;
        inputs.now = DateTime::fromLocal(today, QTime(12, 0));
        inputs.accounts = *_container.read(app::accountsProvider).latest();
        inputs.transactions = transactions();
        inputs.balances = *_container.read(app::balancesProvider).latest();
        inputs.ledger = *_container.read(app::ledgerFiguresProvider).latest();
        inputs.forecast = *_container.read(app::forecastProvider).latest();
        inputs.pending = *_container.read(app::pendingProvider).latest();
        inputs.dueDates = *_container.read(app::dueDatesProvider).latest();
        inputs.budgets = *_container.read(app::budgetProgressProvider).latest();
        inputs.goals = *_container.read(app::goalProgressProvider).latest();
        inputs.payableInvoices = *_container.read(app::payableInvoicesProvider).latest();
        inputs.cards = *_container.read(app::cardsProvider).latest();
        inputs.invoices = *_container.read(app::invoicesProvider).latest();
        const features::DashboardView view = features::buildDashboard(inputs);
        // The sum mixes cents with a row count and means nothing in itself. It makes the result
        // depend on the view, so that the compiler can't drop the work.
        return view.header.totalCents + view.header.expenseCents + view.latest.size();
    }

private:
    app::ProviderContainer _container;
    // Declared after the container and so destroyed before it: the subscriptions end while the
    // container still exists.
    std::vector<app::ProviderSubscription> _subscriptions;
    int _updates = 0;
};

// insertTop takes the date of the list's first row, which can lie up to 60 days ahead, while
// moveRow and remove act on rows already stored.
enum class Change { insertTop, insertMiddle, moveRow, remove };

// One change per iteration, timed from the write to the dashboard built over the updated figures.
void saveEntry(benchmark::State &state, Change change)
{
    // Declared before the database, so the folder is deleted only after the last handle here is
    // gone.
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> db = openCopy(dir);
    {
        // The inner scope destroys the graph, and with it the subscriptions, before the database
        // closes below.
        HomeGraph graph(db);
        graph.waitUntilReady();
        const QString newest = graph.transactions().constFirst().date;
        // A copy, because the list is replaced after each change while this row's id, date and
        // category are used in all rounds. With 100,000 rows and one in fifty deleted, it sits
        // near index 49,000.
        const TransactionRecord middle = graph.transactions().at(graph.transactions().size() / 2);
        const QString dates[] = {toIsoDate(today), middle.date};
        // Starts beyond any generated index, which reaches at most rowCount, so new rows are
        // created later than all existing ones: 200,000 for a profile of 100,000.
        qint64 next = rowCount * 2;
        qint64 round = 0;
        // Takes the account of the first row that has one, as card rows carry none. It stays empty
        // if no row has an account.
        const auto accountId = [&]() -> std::optional<QString> {
            for (const TransactionRecord &t : graph.transactions()) {
                if (t.accountId) {
                    return t.accountId;
                }
            }
            return std::nullopt;
        }();
        for (auto _ : state) {
            // Read before the write, as waitForUpdateAfter requires.
            const int before = graph.updates();
            ++round;
            switch (change) {
            case Change::insertTop:
            case Change::insertMiddle: {
                auto row = TransactionsCompanion::insert(newId(), createdAt(next), createdAt(next), TransactionType::expense,
                    999, change == Change::insertTop ? newest : middle.date, TransactionStatus::paid);
                ++next;
                row.accountId = accountId;
                row.categoryId = middle.categoryId;
                await(db->insert(row));
                break;
            }
            case Change::moveRow:
                // Changes the date alone, so the row keeps its amount and only its place in the
                // list and the figures by date are affected.
                await(db->update(TransactionsCompanion{.date = dates[round % 2]},
                    Query{.where = QStringLiteral("id = ?"), .args = {middle.id}}));
                break;
            case Change::remove: {
                state.PauseTiming();
                // Looked up anew each round, since the row removed last time has left the list.
                // The search is not part of a save, hence the pause.
                const QString id = graph.transactions().at(graph.transactions().size() / 2).id;
                state.ResumeTiming();
                // Deletes by setting the deletion time, as the app's live rows are those without
                // one; the row itself stays in the table.
                await(db->update(TransactionsCompanion{.deletedAt = std::optional<DateTime>(createdAt(next++))},
                    Query{.where = QStringLiteral("id = ?"), .args = {id}}));
                break;
            }
            }
            // The await above ends with the write; the figures follow through later events, so the
            // dashboard is built only once the forecast has moved.
            graph.waitForUpdateAfter(before);
            benchmark::DoNotOptimize(graph.buildDashboard());
        }
    }
    await(db->close());
}

// Locking: every provider over the profile lets go, then the database closes. `ui_ms` is the
// part on this thread, which the lock screen waits for.
void lock(benchmark::State &state)
{
    double uiMilliseconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Opens the cached profile itself rather than a copy, because this case writes no entries.
        // Opening and loading stay outside the timing.
        std::shared_ptr<AppDatabase> db = openProfile(profilePath());
        auto graph = std::make_unique<HomeGraph>(db);
        graph->waitUntilReady();
        state.ResumeTiming();
        // A second clock around the graph's destruction alone. The iteration's own time also
        // covers closing the database.
        const auto start = std::chrono::steady_clock::now();
        graph.reset();
        uiMilliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        await(db->close());
        db.reset();
    }
    // The plain counter prints its value as given, so the average per iteration is worked out
    // here.
    state.counters["ui_ms"] = benchmark::Counter(uiMilliseconds / static_cast<double>(state.iterations()));
}

// Unlocking: open the file with its key and run the graph until every figure holds data.
void unlock(benchmark::State &state)
{
    for (auto _ : state) {
        std::shared_ptr<AppDatabase> db = openProfile(profilePath());
        auto graph = std::make_unique<HomeGraph>(db);
        graph->waitUntilReady();
        // Still inside the timing: the case ends with a dashboard built, while taking the graph
        // down again is paused.
        benchmark::DoNotOptimize(graph->buildDashboard());
        state.PauseTiming();
        graph.reset();
        await(db->close());
        state.ResumeTiming();
    }
}

// Needs the final row count, since profiles of a million rows or more run fewer iterations. The
// order here is the order the cases run in.
void registerAll()
{
    const bool large = rowCount >= 1'000'000;
    // Fixed iterations stop the library from repeating a case until its timing settles, which
    // would take long with whole profiles and let the inserting cases grow their copy without
    // bound.
    const auto add = [](const char *name, auto function, int iterations) {
        benchmark::RegisterBenchmark(name, function)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
    };
    add("unlock_to_dashboard", unlock, large ? 1 : 3);
    add("save_insert_top", [](benchmark::State &s) { saveEntry(s, Change::insertTop); }, large ? 8 : 20);
    add("save_insert_middle", [](benchmark::State &s) { saveEntry(s, Change::insertMiddle); }, large ? 8 : 20);
    add("save_move_row", [](benchmark::State &s) { saveEntry(s, Change::moveRow); }, large ? 8 : 20);
    add("save_delete", [](benchmark::State &s) { saveEntry(s, Change::remove); }, large ? 8 : 20);
    add("lock", lock, large ? 2 : 5);
}

}  // namespace

int main(int argc, char **argv)
{
    // Comes first because the awaits and the waiting loops need an application object to deliver
    // events.
    QCoreApplication application(argc, argv);
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        // The row option is taken out here because the benchmark library doesn't know it. The
        // program name doesn't match the prefix and stays first, where Initialize expects it.
        if (std::strncmp(argv[i], "--rows=", 7) == 0) {
            // Reads from the eighth character on: --rows=1000000 gives 1000000, and text without a
            // leading number gives 0.
            rowCount = std::atoll(argv[i] + 7);
        } else {
            arguments.push_back(argv[i]);
        }
    }
    // Initialize removes the flags it recognizes and lowers the count through the pointer, so it
    // gets a variable of its own.
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
