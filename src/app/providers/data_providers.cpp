/*
 * Builds the reactive graph over the open profile: the session yields a database, repositories are
 * made over it, and watched queries push their lists into providers. Those list providers begin as
 * loading and change through setState; the computed ones read the lists through latestOf and work
 * out balances, invoices, progress, forecast and due dates from whatever has arrived. A figure
 * here is therefore a plain value with no loading or error state of its own. The current date is
 * read when a figure is computed, not watched. The two functions at the end filter and sort for
 * the invoice and pending providers.
 */
#include "app/providers/data_providers.h"

#include "core/dates.h"
#include "core/errors.h"

#include <algorithm>

namespace vorlek::app {

namespace {

// A repository that keeps the database it works on alive for as long as it is held.
template<typename Repository>
std::shared_ptr<Repository> repositoryOver(const std::shared_ptr<AppDatabase> &database)
{
    // The database comes first in the pair on purpose: members are destroyed in reverse order, so
    // the repository goes before the database it was built on. The pointer must not be null here,
    // which databaseProvider ensures by throwing.
    auto holder = std::make_shared<std::pair<std::shared_ptr<AppDatabase>, Repository>>(database, Repository(*database));
    // Shares the holder's reference count while pointing at the repository inside it, so callers
    // see a plain repository pointer and the last copy released frees both.
    return std::shared_ptr<Repository>(holder, &holder->second);
}

// Starts a repository's watched query and feeds its lists into the provider; the watch ends
// with the provider's build.
template<typename Record, typename StartWatch>
ListValue<Record> streamList(Ref &ref, StartWatch start)
{
    // Both callbacks hold the provider's ref by reference, so the watch must not outlive the build
    // that ref belongs to.
    auto watch = std::make_shared<Watch<Record>>(start(
        [&ref](const QList<Record> &rows) { ref.setState(ListValue<Record>::data(rows)); },
        [&ref](std::exception_ptr error) { ref.setState(ListValue<Record>::error(std::move(error))); }));
    // The callback's copy becomes the sole owner once this function returns; without it the watch
    // would end right here. Resetting it on dispose stops the query before a callback could reach
    // a finished build.
    ref.onDispose([watch]() mutable { watch.reset(); });
    // Rows and errors reach the provider through setState, never through this return value.
    return ListValue<Record>::loading();
}

// A list that has not arrived, or failed before any arrived, counts as empty.
template<typename Record>
QList<Record> latestOf(Ref &ref, const Provider<ListValue<Record>> &provider)
{
    // Watching throws when the provider's own build failed, as it does while no database is open,
    // so that case has to be caught as well as a missing value.
    try {
        return ref.watch(provider).valueOr();
    } catch (...) {
        return {};
    }
}

// Index of the records by their id, rebuilt whole from each list.
template<typename Record>
QHash<QString, Record> byId(const QList<Record> &records)
{
    QHash<QString, Record> map;
    map.reserve(records.size());
    for (const Record &record : records) {
        // A repeated id keeps the later record: for ids a, b, a the map has two entries and a
        // leads to the third record.
        map.insert(record.id, record);
    }
    return map;
}

// Every card's invoices in one list: card order, each card's invoices in their order.
QList<InvoiceSummary> allInvoices(const QHash<QString, QList<InvoiceSummary>> &invoices, const QList<CreditCard> &cards)
{
    QList<InvoiceSummary> all;
    for (const CreditCard &card : cards) {
        // Walks the cards because a hash has no dependable order. A card without an entry adds
        // nothing, and invoices whose card is not in the list are left out.
        all.append(invoices.value(card.id));
    }
    return all;
}

// Reads the clock without watching it: a new day by itself rebuilds nothing, and the date moves on
// when some watched input next changes.
QDate today(Ref &ref)
{
    return ref.read(clockProvider)->today();
}

}  // namespace

const Provider<std::shared_ptr<AppDatabase>> databaseProvider{"database", [](Ref &ref) {
    auto database = ref.watchSelect(sessionProvider, [](const std::shared_ptr<SessionController> &session) {
        return session->state().database;
    });
    // Locked means a null database. Throwing makes the repositories and lists above fail to build
    // instead of dereferencing null.
    if (!database) {
        throw StateError(QStringLiteral("O banco está bloqueado."));
    }
    return database;
}};

// Each repository provider watches the database, so a change of database replaces the repository
// and, through it, the watches started on it.
const Provider<std::shared_ptr<SettingsRepository>> settingsRepoProvider{
    "settingsRepo", [](Ref &ref) { return repositoryOver<SettingsRepository>(ref.watch(databaseProvider)); }};
const Provider<std::shared_ptr<AccountsRepository>> accountsRepoProvider{
    "accountsRepo", [](Ref &ref) { return repositoryOver<AccountsRepository>(ref.watch(databaseProvider)); }};
const Provider<std::shared_ptr<TransactionsRepository>> transactionsRepoProvider{
    "transactionsRepo", [](Ref &ref) { return repositoryOver<TransactionsRepository>(ref.watch(databaseProvider)); }};
const Provider<std::shared_ptr<CardsRepository>> cardsRepoProvider{
    "cardsRepo", [](Ref &ref) { return repositoryOver<CardsRepository>(ref.watch(databaseProvider)); }};
const Provider<std::shared_ptr<CategoriesRepository>> categoriesRepoProvider{
    "categoriesRepo", [](Ref &ref) { return repositoryOver<CategoriesRepository>(ref.watch(databaseProvider)); }};
const Provider<std::shared_ptr<PlanningRepository>> planningRepoProvider{
    "planningRepo", [](Ref &ref) { return repositoryOver<PlanningRepository>(ref.watch(databaseProvider)); }};
const Provider<std::shared_ptr<RecurrencesRepository>> recurrencesRepoProvider{
    "recurrencesRepo", [](Ref &ref) { return repositoryOver<RecurrencesRepository>(ref.watch(databaseProvider)); }};

const Provider<AsyncValue<AppPreferences>> preferencesProvider{"preferences", [](Ref &ref) {
    auto repository = ref.watch(settingsRepoProvider);
    // Does by hand what streamList does for lists, because this watch over AppSetting records
    // delivers one preferences object rather than a list of rows.
    auto watch = std::make_shared<Watch<AppSetting>>(repository->watch(
        [&ref](const AppPreferences &preferences) { ref.setState(AsyncValue<AppPreferences>::data(preferences)); },
        [&ref](std::exception_ptr error) { ref.setState(AsyncValue<AppPreferences>::error(std::move(error))); }));
    ref.onDispose([watch]() mutable { watch.reset(); });
    return AsyncValue<AppPreferences>::loading();
}};

// The list providers share one pattern: watch the repository so that a new one restarts the query,
// then let streamList own the watch and deliver its rows.
const Provider<ListValue<Account>> accountsProvider{"accounts", [](Ref &ref) {
    auto repository = ref.watch(accountsRepoProvider);
    return streamList<Account>(ref, [repository](auto onRows, auto onError) { return repository->watchAll(onRows, onError); });
}};
const Provider<ListValue<TransactionRecord>> transactionsProvider{"transactions", [](Ref &ref) {
    auto repository = ref.watch(transactionsRepoProvider);
    return streamList<TransactionRecord>(ref, [repository](auto onRows, auto onError) { return repository->watchAll(onRows, onError); });
}};
const Provider<ListValue<CreditCard>> cardsProvider{"cards", [](Ref &ref) {
    auto repository = ref.watch(cardsRepoProvider);
    return streamList<CreditCard>(ref, [repository](auto onRows, auto onError) { return repository->watchAll(onRows, onError); });
}};
const Provider<ListValue<Category>> categoriesProvider{"categories", [](Ref &ref) {
    auto repository = ref.watch(categoriesRepoProvider);
    return streamList<Category>(ref, [repository](auto onRows, auto onError) { return repository->watchAll(onRows, onError); });
}};
const Provider<ListValue<Recurrence>> recurrencesProvider{"recurrences", [](Ref &ref) {
    auto repository = ref.watch(recurrencesRepoProvider);
    return streamList<Recurrence>(ref, [repository](auto onRows, auto onError) { return repository->watchAll(onRows, onError); });
}};
// Budgets, goals and goal entries are three separate queries on the one planning repository.
const Provider<ListValue<Budget>> budgetsProvider{"budgets", [](Ref &ref) {
    auto repository = ref.watch(planningRepoProvider);
    return streamList<Budget>(ref, [repository](auto onRows, auto onError) { return repository->watchBudgets(onRows, onError); });
}};
const Provider<ListValue<Goal>> goalsProvider{"goals", [](Ref &ref) {
    auto repository = ref.watch(planningRepoProvider);
    return streamList<Goal>(ref, [repository](auto onRows, auto onError) { return repository->watchGoals(onRows, onError); });
}};
const Provider<ListValue<GoalEntry>> goalEntriesProvider{"goalEntries", [](Ref &ref) {
    auto repository = ref.watch(planningRepoProvider);
    return streamList<GoalEntry>(ref, [repository](auto onRows, auto onError) { return repository->watchEntries(onRows, onError); });
}};

const Provider<QHash<QString, Account>> accountsByIdProvider{"accountsById", [](Ref &ref) { return byId(latestOf(ref, accountsProvider)); }};
const Provider<QHash<QString, CreditCard>> cardsByIdProvider{"cardsById", [](Ref &ref) { return byId(latestOf(ref, cardsProvider)); }};
const Provider<QHash<QString, Category>> categoriesByIdProvider{"categoriesById", [](Ref &ref) { return byId(latestOf(ref, categoriesProvider)); }};
const Provider<QHash<QString, Recurrence>> recurrencesByIdProvider{"recurrencesById", [](Ref &ref) { return byId(latestOf(ref, recurrencesProvider)); }};

// With accounts present and transactions still loading, this computes balances as if there were no
// entries, then again when the entries arrive.
const Provider<Balances> balancesProvider{"balances", [](Ref &ref) {
    return computeBalances(latestOf(ref, accountsProvider), latestOf(ref, transactionsProvider));
}};

const Provider<QHash<QString, QList<InvoiceSummary>>> invoicesProvider{"invoices", [](Ref &ref) {
    return invoicesOfCards(latestOf(ref, cardsProvider), latestOf(ref, transactionsProvider), today(ref));
}};

const Provider<QList<InvoiceSummary>> payableInvoicesProvider{"payableInvoices", [](Ref &ref) {
    return payableInvoices(ref.watch(invoicesProvider), latestOf(ref, cardsProvider));
}};

const Provider<QList<TransactionRecord>> pendingProvider{"pending", [](Ref &ref) {
    return pendingTransactions(latestOf(ref, transactionsProvider));
}};

// Gives false until preferences arrive, and also when their provider fails to build.
const Provider<bool> hideValuesProvider{"hideValues", [](Ref &ref) {
    try {
        const auto &preferences = ref.watch(preferencesProvider).latest();
        return preferences && preferences->hideValues();
    } catch (...) {
        return false;
    }
}};

const Provider<QList<BudgetProgress>> budgetProgressProvider{"budgetProgress", [](Ref &ref) {
    return budgetProgress(latestOf(ref, budgetsProvider), latestOf(ref, transactionsProvider), today(ref));
}};

const Provider<QList<GoalProgress>> goalProgressProvider{"goalProgress", [](Ref &ref) {
    const QList<GoalEntry> entries = latestOf(ref, goalEntriesProvider);
    // Read once before the loop so that every goal is measured against the same day.
    const QDate reference = today(ref);
    QList<GoalProgress> progress;
    // The result follows the order of the goals, and each goal is given the full entry list.
    for (const Goal &goal : latestOf(ref, goalsProvider)) {
        progress.append(goalProgress(goal, entries, reference));
    }
    return progress;
}};

const Provider<MonthForecast> forecastProvider{"forecast", [](Ref &ref) {
    // The forecast takes one flat list, so the per-card hash is flattened in card order first.
    const QList<InvoiceSummary> all = allInvoices(ref.watch(invoicesProvider), latestOf(ref, cardsProvider));
    return monthEndForecast(latestOf(ref, accountsProvider), all, today(ref), latestOf(ref, transactionsProvider));
}};

// Collects the days on which something is due: pending expenses first, then open invoices. The
// list is neither sorted nor freed of duplicates, so two bills on one day give that day twice.
const Provider<QList<QDate>> dueDatesProvider{"dueDates", [](Ref &ref) {
    QList<QDate> dates;
    std::optional<AppPreferences> preferences;
    // A failure here leaves the preferences empty, which drops the invoice dates below but still
    // lets the entries give theirs.
    try {
        preferences = ref.watch(preferencesProvider).latest();
    } catch (...) {
    }
    for (const TransactionRecord &entry : ref.watch(pendingProvider)) {
        if (entry.type == TransactionType::expense) {
            // The try sits inside the loop so that one bad date skips its own entry and not the
            // rest.
            try {
                dates.append(parseIsoDate(entry.date));
            } catch (const VorlekError &) {
                // a malformed date names no day
            }
        }
    }
    // The invoices are watched inside this branch, so with the cards module off, or preferences
    // not yet known, this list does not depend on them.
    if (preferences && preferences->has(AppModule::cards)) {
        for (const InvoiceSummary &invoice : allInvoices(ref.watch(invoicesProvider), latestOf(ref, cardsProvider))) {
            // One cent still owed is enough; zero or an overpaid, negative remainder is not.
            // Future invoices do count here, unlike in payableInvoices.
            if (invoice.remainingCents() >= 1 && invoice.status != InvoiceStatus::paid) {
                dates.append(invoice.dueDate);
            }
        }
    }
    return dates;
}};

QList<InvoiceSummary> payableInvoices(const QHash<QString, QList<InvoiceSummary>> &invoices, const QList<CreditCard> &cards)
{
    QList<InvoiceSummary> payable;
    for (const InvoiceSummary &invoice : allInvoices(invoices, cards)) {
        if (invoice.remainingCents() > 0 && invoice.status != InvoiceStatus::future && invoice.status != InvoiceStatus::paid) {
            payable.append(invoice);
        }
    }
    // A stable sort keeps card order among equal due dates: card A due on the 10th and card B due
    // on the 5th and 10th come out as B 5th, A 10th, B 10th.
    std::stable_sort(payable.begin(), payable.end(),
                     [](const InvoiceSummary &a, const InvoiceSummary &b) { return a.dueDate < b.dueDate; });
    return payable;
}

QList<TransactionRecord> pendingTransactions(const QList<TransactionRecord> &transactions)
{
    QList<TransactionRecord> pending;
    for (const TransactionRecord &entry : transactions) {
        if (entry.status == TransactionStatus::pending) {
            pending.append(entry);
        }
    }
    // Dates are compared as text, which is day order for the ISO form: 2024-02-01 sorts before
    // 2024-10-01. Entries of the same date keep their incoming order.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const TransactionRecord &a, const TransactionRecord &b) { return a.date < b.date; });
    return pending;
}

}  // namespace vorlek::app
