/*
 * Watches budgets, goals and goal entries, and joins them with the ledger's figures into budget
 * progress, goal progress and the month-end forecast. The lists come from one repository over the
 * open database. Each result is made by combineAsync, so it carries the state of its inputs
 * instead of treating a missing list as empty.
 */
#include "app/providers/planning_providers.h"

#include "app/providers/bills_providers.h"
#include "app/providers/database_provider.h"
#include "app/providers/ledger_providers.h"
#include "app/providers/provider_sources.h"

namespace vorlek::app {

const Provider<std::shared_ptr<PlanningRepository>> planningRepoProvider{
    "planningRepo", [](auto &ref) { return repositoryOver<PlanningRepository>(ref.watch(databaseProvider)); }};

// Each of the three lists runs its own query, which restarts when the repository is replaced.
const Provider<ListValue<Budget>> budgetsProvider{"budgets", [](auto &ref) {
    auto repository = ref.watch(planningRepoProvider);
    return streamInto(ref, [repository](auto onRows, auto onError) { return repository->watchBudgets(std::move(onRows), std::move(onError)); });
}};
const Provider<ListValue<Goal>> goalsProvider{"goals", [](auto &ref) {
    auto repository = ref.watch(planningRepoProvider);
    return streamInto(ref, [repository](auto onRows, auto onError) { return repository->watchGoals(std::move(onRows), std::move(onError)); });
}};
const Provider<ListValue<GoalEntry>> goalEntriesProvider{"goalEntries", [](auto &ref) {
    auto repository = ref.watch(planningRepoProvider);
    return streamInto(ref, [repository](auto onRows, auto onError) { return repository->watchEntries(std::move(onRows), std::move(onError)); });
}};

// Spending per category is already summed in the ledger figures, so a budget change costs no walk
// over the entries.
const Provider<AsyncValue<QList<BudgetProgress>>> budgetProgressProvider{"budgetProgress", [](auto &ref) {
    return combineAsync([](const QList<Budget> &budgets,
                           const LedgerFigures &figures) { return budgetProgress(budgets, figures.monthSpending); },
                        watchAsync(ref, budgetsProvider), ref.watch(ledgerFiguresProvider));
}};

const Provider<AsyncValue<QList<GoalProgress>>> goalProgressProvider{"goalProgress", [](auto &ref) {
    return combineAsync(
        [&ref](const QList<Goal> &goals, const QList<GoalEntry> &entries) {
            // One date for all goals, taken at computing; the clock is not watched, so a new day
            // shows at the next rebuild.
            const QDate reference = today(ref);
            QList<GoalProgress> progress;
            progress.reserve(goals.size());
            for (const Goal &goal : goals) {
                // Results keep the order of the goals, and each goal is given every goal's
                // entries.
                progress.append(goalProgress(goal, entries, reference));
            }
            return progress;
        },
        watchAsync(ref, goalsProvider), watchAsync(ref, goalEntriesProvider));
}};

// Only pending entries count towards the forecast: it reads them from the pending list, not
// from every transaction.
const Provider<AsyncValue<MonthForecast>> forecastProvider{"forecast", [](auto &ref) {
    return combineAsync(
        [&ref](const QList<Account> &accounts, const Balances &balances, const InvoicesByCard &invoices,
               const QList<CreditCard> &cards, const QList<TransactionRecord> &pending) {
            // Balances come in ready-made beside the accounts, and the invoices are flattened in
            // card order. The cards serve just for that flattening.
            return monthEndForecast(accounts, balances, allInvoices(invoices, cards), today(ref), pending);
        },
        watchAsync(ref, accountsProvider), ref.watch(balancesProvider), ref.watch(invoicesProvider), watchAsync(ref, cardsProvider),
        ref.watch(pendingProvider));
}};

}  // namespace vorlek::app
