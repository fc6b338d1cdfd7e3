#pragma once

// The graph of providers over the open profile: repositories, watched lists and the figures
// derived from them. Everything here lives while something watches it and is recreated on the
// next watch; locking empties the shell, so the whole graph goes before the database closes.

#include "app/providers/async_value.h"
#include "app/providers/provider_container.h"
#include "app/session/session_controller.h"
#include "data/repositories/accounts_repository.h"
#include "data/repositories/app_preferences.h"
#include "data/repositories/cards_repository.h"
#include "data/repositories/categories_repository.h"
#include "data/repositories/planning_repository.h"
#include "data/repositories/recurrences_repository.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/transactions_repository.h"
#include "domain/balances.h"
#include "domain/budget_progress.h"
#include "domain/card_invoices.h"
#include "domain/goal_progress.h"
#include "domain/month_forecast.h"

#include <QDate>
#include <QHash>
#include <QList>

#include <memory>

namespace vorlek::app {

template<typename T>
using ListValue = AsyncValue<QList<T>>;

// The session of the run (kept alive); its state changes notify its watchers.
extern const Provider<std::shared_ptr<SessionController>> sessionProvider;
// The clock of the run.
extern const Provider<std::shared_ptr<const Clock>> clockProvider;

extern const Provider<std::shared_ptr<AppDatabase>> databaseProvider;

extern const Provider<std::shared_ptr<SettingsRepository>> settingsRepoProvider;
extern const Provider<std::shared_ptr<AccountsRepository>> accountsRepoProvider;
extern const Provider<std::shared_ptr<TransactionsRepository>> transactionsRepoProvider;
extern const Provider<std::shared_ptr<CardsRepository>> cardsRepoProvider;
extern const Provider<std::shared_ptr<CategoriesRepository>> categoriesRepoProvider;
extern const Provider<std::shared_ptr<PlanningRepository>> planningRepoProvider;
extern const Provider<std::shared_ptr<RecurrencesRepository>> recurrencesRepoProvider;

extern const Provider<AsyncValue<AppPreferences>> preferencesProvider;
extern const Provider<ListValue<Account>> accountsProvider;
extern const Provider<ListValue<TransactionRecord>> transactionsProvider;
extern const Provider<ListValue<CreditCard>> cardsProvider;
extern const Provider<ListValue<Category>> categoriesProvider;
extern const Provider<ListValue<Recurrence>> recurrencesProvider;
extern const Provider<ListValue<Budget>> budgetsProvider;
extern const Provider<ListValue<Goal>> goalsProvider;
extern const Provider<ListValue<GoalEntry>> goalEntriesProvider;

extern const Provider<QHash<QString, Account>> accountsByIdProvider;
extern const Provider<QHash<QString, CreditCard>> cardsByIdProvider;
extern const Provider<QHash<QString, Category>> categoriesByIdProvider;
extern const Provider<QHash<QString, Recurrence>> recurrencesByIdProvider;

extern const Provider<Balances> balancesProvider;
extern const Provider<QHash<QString, QList<InvoiceSummary>>> invoicesProvider;
extern const Provider<QList<InvoiceSummary>> payableInvoicesProvider;
extern const Provider<QList<TransactionRecord>> pendingProvider;
extern const Provider<bool> hideValuesProvider;
extern const Provider<QList<BudgetProgress>> budgetProgressProvider;
extern const Provider<QList<GoalProgress>> goalProgressProvider;
extern const Provider<MonthForecast> forecastProvider;
extern const Provider<QList<QDate>> dueDatesProvider;

// The invoices of every card that still owe something and are neither future nor paid, by due
// date.
QList<InvoiceSummary> payableInvoices(const QHash<QString, QList<InvoiceSummary>> &invoices, const QList<CreditCard> &cards);
// Pending transactions of any type, earliest date first.
QList<TransactionRecord> pendingTransactions(const QList<TransactionRecord> &transactions);

}  // namespace vorlek::app
