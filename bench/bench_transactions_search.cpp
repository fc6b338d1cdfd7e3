// A keystroke in the transactions screen's search, and the switch to "Todo o período", at 100,000
// and 1,000,000 entries: from the change to the visible rows painted, in real time, with the
// longest stretch the interface thread spent on it ("ui_block_ms", the worst of the run).
//
// "Before" is the path the screen used to take, all of it on the interface thread: the matches
// copied, a row built for each, the rows applied by id, the screenful painted. "After" is the
// screen's path: the listing on a worker, its lazy rows shown, the screenful painted.
#include "core/dates.h"
#include "features/transactions/transaction_listing.h"
#include "features/transactions/transaction_tile.h"
#include "features/transactions/transactions_view.h"
#include "shared/display/lazy_row_model.h"
#include "shared/display/row_list_model.h"
#include "shared/display/row_list_view.h"
#include "shared/theme/theme_controller.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>

namespace {

using namespace vorlek;
using namespace vorlek::features;

constexpr int entriesPerDay = 30;
const QDate newest(2025, 6, 30);
const QDate month(2025, 6, 1);
const QString typed = QStringLiteral("Fatura");

// Newest first, 30 a day; one description in fifty names an invoice.
QList<TransactionRecord> sampleEntries(int count)
{
    const QString descriptions[] = {QStringLiteral("Supermercado"), QStringLiteral("Padaria do bairro"), QStringLiteral("Combustível"),
                                    QStringLiteral("Farmácia"), QStringLiteral("Restaurante"), QStringLiteral("Aluguel")};
    QList<TransactionRecord> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        TransactionRecord entry;
        entry.id = QStringLiteral("%1-0000-4000-8000-%2").arg(i, 8, 16, QLatin1Char('0')).arg(i * 7919, 12, 16, QLatin1Char('0'));
        entry.date = newest.addDays(-(i / entriesPerDay)).toString(Qt::ISODate);
        entry.type = i % 11 == 0 ? TransactionType::transfer : i % 7 == 0 ? TransactionType::income : TransactionType::expense;
        entry.status = i % 13 == 0 ? TransactionStatus::pending : TransactionStatus::paid;
        entry.amountCents = 1000 + i % 9000;
        entry.description = i % 50 == 0 ? QStringLiteral("Fatura do cartão %1").arg(i % 12) : descriptions[i % 6];
        entry.notes = i % 9 == 0 ? QStringLiteral("pago no débito") : QString();
        entry.accountId = QStringLiteral("a%1").arg(i % 4);
        if (entry.type == TransactionType::transfer) {
            entry.toAccountId = QStringLiteral("a%1").arg((i + 1) % 4);
        } else {
            entry.categoryId = QStringLiteral("c%1").arg(i % 12);
        }
        entries.append(entry);
    }
    return entries;
}

TransactionLookups sampleLookups()
{
    TransactionLookups lookups;
    for (int i = 0; i < 12; ++i) {
        Category category;
        category.id = QStringLiteral("c%1").arg(i);
        category.name = QStringLiteral("Categoria %1").arg(i);
        category.icon = QStringLiteral("food");
        lookups.categories.insert(category.id, category);
    }
    for (int i = 0; i < 4; ++i) {
        Account account;
        account.id = QStringLiteral("a%1").arg(i);
        account.name = QStringLiteral("Conta %1").arg(i);
        lookups.accounts.insert(account.id, account);
    }
    return lookups;
}

// The screen's filter as it was: three names looked up for every entry the search visits.
QString nameIn(const auto &byId, const std::optional<QString> &id)
{
    if (!id) {
        return {};
    }
    const auto found = byId.constFind(*id);
    return found == byId.cend() ? QString() : found->name;
}

bool formerSearchMatches(const TransactionRecord &entry, const TransactionLookups &lookups, const QString &needle, QString &buffer)
{
    const QString category = nameIn(lookups.categories, entry.categoryId);
    const QString account = nameIn(lookups.accounts, entry.accountId);
    const QString destination = nameIn(lookups.accounts, entry.toAccountId);
    if (!needle.contains(QLatin1Char(' '))) {
        const auto holds = [&needle](const QString &part) { return part.contains(needle, Qt::CaseInsensitive); };
        return holds(entry.description) || holds(entry.notes) || holds(category) || holds(account) || holds(destination);
    }
    buffer = entry.description + u' ' + entry.notes + u' ' + category + u' ' + account + u' ' + destination;
    return buffer.contains(needle, Qt::CaseInsensitive);
}

QList<TransactionRecord> formerListedEntries(const QList<TransactionRecord> &entries, const TransactionFilter &filter,
                                             const QString &search, const TransactionLookups &lookups)
{
    const IsoDateRange range = monthRange(month);
    const QString needle = search.trimmed().toLower();
    std::vector<qsizetype> passing;
    QString line;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TransactionRecord &entry = entries.at(i);
        if (!filter.allPeriods && (entry.date < range.start || entry.date > range.end)) {
            continue;
        }
        if (!filter.matches(entry) || (!needle.isEmpty() && !formerSearchMatches(entry, lookups, needle, line))) {
            continue;
        }
        passing.push_back(i);
    }
    if (std::ssize(passing) == entries.size()) {
        return entries;
    }
    QList<TransactionRecord> listed;
    listed.reserve(std::ssize(passing));
    for (const qsizetype i : passing) {
        listed.append(entries.at(i));
    }
    return listed;
}

const QList<TransactionRecord> &entriesOf(int count)
{
    static QList<TransactionRecord> entries;
    if (entries.size() != count) {
        entries = {};
        entries = sampleEntries(count);
    }
    return entries;
}

// Time on this thread's clock: what the interface thread itself spent, whoever else ran.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The longest stretch of the interface thread, by the wall clock and by its own clock.
struct LongestBlock {
    double wall = 0;
    double own = 0;

    template<typename Work>
    void time(Work &&work)
    {
        QElapsedTimer clock;
        clock.start();
        const double start = threadMilliseconds();
        work();
        own = std::max(own, threadMilliseconds() - start);
        wall = std::max(wall, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
};

// A themed window the size of the screen's list, as the page holds it.
template<typename View>
struct Window {
    Window()
    {
        theme.attach(&host);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new View;
        view->setMaximumContentWidth(820);
        layout->addWidget(view);
        host.resize(1000, 720);
        host.show();
        QCoreApplication::processEvents();
    }

    void paintVisibleRows()
    {
        image.fill(Qt::transparent);
        view->viewport()->render(&image);
    }

    app::ThemeController theme{app::Brightness::light};
    QWidget host;
    View *view = nullptr;
    QImage image{QSize(1000, 720), QImage::Format_ARGB32_Premultiplied};
};

// The changes a run goes through: the six keys of "Fatura" typed every date, then the search
// emptied; or the switch between the month and every date.
struct Step {
    TransactionFilter filter;
    QString search;
};

std::vector<Step> typingSteps()
{
    std::vector<Step> steps;
    for (qsizetype keys = 1; keys <= typed.size(); ++keys) {
        steps.push_back({.filter = {.allPeriods = true}, .search = typed.left(keys)});
    }
    steps.push_back({.filter = {.allPeriods = true}, .search = {}});
    return steps;
}

std::vector<Step> periodSteps()
{
    return {{.filter = {.allPeriods = true}, .search = {}}, {.filter = {}, .search = {}}};
}

std::vector<Step> stepsOf(const benchmark::State &state)
{
    return state.range(1) == 0 ? typingSteps() : periodSteps();
}

void label(benchmark::State &state, const LongestBlock &longest)
{
    state.counters["ui_block_ms"] = longest.wall;
    state.counters["ui_own_ms"] = longest.own;
    state.SetLabel(state.range(1) == 0 ? "a key of \"Fatura\" (every date)" : "\"Todo o período\" on and off");
}

void BM_SearchBefore(benchmark::State &state)
{
    const QList<TransactionRecord> &entries = entriesOf(static_cast<int>(state.range(0)));
    const TransactionLookups lookups = sampleLookups();
    const std::vector<Step> steps = stepsOf(state);
    Window<ui::RowListView> window;
    ui::RowListModel model;
    window.view->setModel(&model);
    std::size_t step = 0;
    LongestBlock longest;
    for (auto _ : state) {
        const Step &change = steps[step++ % steps.size()];
        longest.time([&] {
            const QList<TransactionRecord> listed = formerListedEntries(entries, change.filter, change.search, lookups);
            const PeriodSummary summary = listedSummary(listed);
            benchmark::DoNotOptimize(summary);
            model.setRows(groupedTransactions(listed, lookups, change.filter.accountId, newest));
            QCoreApplication::processEvents();
            window.paintVisibleRows();
        });
    }
    label(state, longest);
}

void BM_SearchAfter(benchmark::State &state)
{
    const QList<TransactionRecord> &entries = entriesOf(static_cast<int>(state.range(0)));
    const TransactionLookups lookups = sampleLookups();
    const std::vector<Step> steps = stepsOf(state);
    Window<TransactionListView> window;
    TransactionLister lister;
    LongestBlock longest;
    bool painted = false;
    QObject::connect(&lister, &TransactionLister::listed, window.view, [&](const TransactionListing &listing) {
        longest.time([&] {
            window.view->showRows(listing.rows, listing.change, listing.basis);
            window.paintVisibleRows();
        });
        painted = true;
    });
    std::size_t step = 0;
    for (auto _ : state) {
        const Step &change = steps[step++ % steps.size()];
        painted = false;
        longest.time([&] {
            lister.request({.entries = entries, .filter = change.filter, .month = month, .search = change.search, .lookups = lookups,
                            .today = newest},
                           window.view->rowModel()->source());
        });
        // Each pass over the events that came meanwhile (a layout batch among them) is one
        // stretch; the thread waits between passes as an idle loop would.
        while (!painted || lister.isBusy()) {
            longest.time([] { QCoreApplication::processEvents(); });
            QThread::usleep(200);
        }
    }
    label(state, longest);
}

// Arguments: the entries; the change (0: a key typed, 1: every date on and off).
BENCHMARK(BM_SearchBefore)->Args({100'000, 0})->Args({100'000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchBefore)->Args({1'000'000, 0})->Args({1'000'000, 1})->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchAfter)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
