#pragma once

#include "data/database/app_database.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace vorlek {

// The editable fields of a savings goal.
struct GoalFields {
    std::optional<QString> accountId;
    quint32 color = 0;
    // ISO date text, or none.
    std::optional<QString> deadline;
    QString icon;
    QString name;
    qint64 targetCents = 0;
};

// Monthly budgets, savings goals and their entries. Deletes are soft; the figures computed
// from the lists are the planning rules' business.
class PlanningRepository {
public:
    explicit PlanningRepository(AppDatabase &db) : _db(db) {}

    // Live budgets in the database's order.
    Watch<Budget> watchBudgets(std::function<void(const QList<Budget> &)> onRows,
        std::function<void(std::exception_ptr)> onError = {});
    // Live goals, archived ones included, by sort order, then name.
    Watch<Goal> watchGoals(std::function<void(const QList<Goal> &)> onRows,
        std::function<void(std::exception_ptr)> onError = {});
    // Live entries of every goal, newest date first, then newest created first.
    Watch<GoalEntry> watchEntries(std::function<void(const QList<GoalEntry> &)> onRows,
        std::function<void(std::exception_ptr)> onError = {});

    // Sets the category's monthly limit: updates its live budget or inserts one. When merged
    // copies of a profile left several live budgets, the most recently updated one is kept and
    // the others are deleted, in the same transaction.
    QCoro::Task<void> setBudget(QString categoryId, qint64 amountCents);
    QCoro::Task<void> removeBudget(QString budgetId);

    QCoro::Task<QString> createGoal(GoalFields fields);
    // A none deadline or account clears the stored one.
    QCoro::Task<void> editGoal(QString goalId, GoalFields fields);
    QCoro::Task<void> setGoalArchived(QString goalId, bool archived);
    // Deletes the goal and all its entries with one time stamp, in one transaction.
    QCoro::Task<void> deleteGoal(QString goalId);

    // Positive puts money into the goal, negative takes it out.
    QCoro::Task<void> addEntry(QString goalId, qint64 amountCents, QString date, QString note);
    QCoro::Task<void> deleteEntry(QString entryId);

private:
    AppDatabase &_db;
};

}  // namespace vorlek
