#pragma once

// Budgets, savings goals and the month-end forecast of the open profile.

#include "app/providers/async_value.h"
#include "app/providers/provider_container.h"
#include "data/repositories/planning_repository.h"
#include "domain/budget_progress.h"
#include "domain/goal_progress.h"
#include "domain/month_forecast.h"

#include <QList>

#include <memory>

namespace vorlek::app {

extern const Provider<std::shared_ptr<PlanningRepository>> planningRepoProvider;
extern const Provider<ListValue<Budget>> budgetsProvider;
extern const Provider<ListValue<Goal>> goalsProvider;
extern const Provider<ListValue<GoalEntry>> goalEntriesProvider;

// The current month's use of every budget.
extern const Provider<AsyncValue<QList<BudgetProgress>>> budgetProgressProvider;
// One progress per goal, in the goals' order.
extern const Provider<AsyncValue<QList<GoalProgress>>> goalProgressProvider;
// The current month's forecast, over the balances and invoices already computed.
extern const Provider<AsyncValue<MonthForecast>> forecastProvider;

}  // namespace vorlek::app
