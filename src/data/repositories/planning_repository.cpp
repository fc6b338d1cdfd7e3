/*
 * Keeps budgets, goals and goal entries in the database. The watches report only live rows, while
 * the writes are coroutines that check their arguments first, take one clock reading and stamp it
 * on the rows they write. Removing something marks its row as deleted instead of erasing it, which
 * takes it out of the watches. Writes that depend on a read, or that touch two tables, run inside
 * one transaction.
 */
#include "data/repositories/planning_repository.h"

#include "core/errors.h"
#include "core/ids.h"
#include "data/database/stamp_order.h"
#include "data/repositories/repository_queries.h"
#include "data/repositories/row_updates.h"

#include <algorithm>

namespace vorlek {

namespace {

// A name made only of spaces counts as empty, and the smallest target is 1 cent. Creating and
// editing both call this before touching the database, so a refused goal leaves nothing half
// written.
void requireValidGoal(const GoalFields &fields)
{
    if (fields.name.trimmed().isEmpty()) {
        throw ArgumentError(QStringLiteral("Dê um nome para a meta."));
    }
    if (fields.targetCents < 1) {
        throw ArgumentError(QStringLiteral("Informe o valor que você quer juntar."));
    }
}

// Builds only the change; the caller's query picks the rows. Both stamps get the same instant, so
// a deletion also counts as the row's latest update.
template<typename Companion>
Companion softDeleted(const DateTime &now)
{
    Companion row;
    row.updatedAt = now;
    row.deletedAt = std::optional<DateTime>(now);
    return row;
}

// Leaves the category with one live budget. `newBudgetId` is used only when there is none yet. If
// duplicates are live, say updated at 10:00 and 12:00, the 12:00 row takes the new amount and the
// 10:00 row is marked deleted.
void setBudgetIn(TransactionContext &tx, const QString &categoryId, qint64 amountCents, const QString &newBudgetId,
    const DateTime &now)
{
    auto budgets = tx.select<Budget>(queries::where(QStringLiteral("category_id = ? AND deleted_at IS NULL"), {categoryId}));
    if (budgets.empty()) {
        tx.insert(BudgetsCompanion::insert(newBudgetId, now, now, categoryId, amountCents));
        return;
    }
    // The early return above guarantees a row here, so `kept` can be dereferenced. On equal stamps
    // the first row read wins.
    const auto kept = std::max_element(budgets.begin(), budgets.end(),
        [](const Budget &a, const Budget &b) { return a.updatedAt < b.updatedAt; });
    BudgetsCompanion limit;
    limit.amountCents = amountCents;
    limit.updatedAt = now;
    tx.update(limit, queries::byId(kept->id));
    for (const Budget &budget : budgets) {
        if (budget.id != kept->id) {
            tx.update(softDeleted<BudgetsCompanion>(now), queries::byId(budget.id));
        }
    }
}

}  // namespace

Watch<Budget> PlanningRepository::watchBudgets(
    std::function<void(const QList<Budget> &)> onRows, std::function<void(std::exception_ptr)> onError)
{
    return _db.watch<Budget>(queries::live(), std::move(onRows), std::move(onError));
}

Watch<Goal> PlanningRepository::watchGoals(
    std::function<void(const QList<Goal> &)> onRows, std::function<void(std::exception_ptr)> onError)
{
    return _db.watch<Goal>(queries::liveBySortOrder(), std::move(onRows), std::move(onError));
}

Watch<GoalEntry> PlanningRepository::watchEntries(
    std::function<void(const QList<GoalEntry> &)> onRows, std::function<void(std::exception_ptr)> onError)
{
    // Newest day first; the creation instant only orders entries of the same day.
    return _db.watch<GoalEntry>(queries::live(QStringLiteral("date DESC, ") + byInstantDescending("created_at")),
        std::move(onRows), std::move(onError));
}

QCoro::Task<void> PlanningRepository::setBudget(QString categoryId, qint64 amountCents)
{
    // Thrown inside a coroutine, the error reaches the caller when the task is awaited, not at the
    // call.
    if (amountCents < 1) {
        throw ArgumentError(QStringLiteral("Informe um valor maior que zero."));
    }
    const DateTime now = _db.clock().nowUtc();
    // The lookup of live budgets and the writes based on it share the transaction, so no other
    // write comes between them.
    co_await _db.transaction([categoryId, amountCents, newBudgetId = newId(), now](TransactionContext &tx) {
        setBudgetIn(tx, categoryId, amountCents, newBudgetId, now);
    });
}

QCoro::Task<void> PlanningRepository::removeBudget(QString budgetId)
{
    co_await _db.update(softDeleted<BudgetsCompanion>(_db.clock().nowUtc()), queries::byId(budgetId));
}

QCoro::Task<QString> PlanningRepository::createGoal(GoalFields fields)
{
    requireValidGoal(fields);
    const QString id = newId();
    const DateTime now = _db.clock().nowUtc();
    auto row = GoalsCompanion::insert(id, now, now, fields.name.trimmed(), fields.targetCents, fields.color, fields.icon);
    row.deadline = fields.deadline;
    row.accountId = fields.accountId;
    co_await _db.transaction([row](TransactionContext &tx) mutable {
        // Counted in the same transaction as the insert: with 3 goals counted, the new one gets 3,
        // counting from 0.
        row.sortOrder = tx.count<Goal>();
        tx.insert(row);
    });
    co_return id;
}

QCoro::Task<void> PlanningRepository::editGoal(QString goalId, GoalFields fields)
{
    requireValidGoal(fields);
    // Every form field is written, changed or not, so the caller must pass the whole goal. The
    // sort order is left alone.
    GoalsCompanion change;
    change.name = fields.name.trimmed();
    change.targetCents = fields.targetCents;
    change.deadline = fields.deadline;
    change.color = fields.color;
    change.icon = fields.icon;
    change.accountId = fields.accountId;
    co_await updateById(_db, std::move(change), std::move(goalId));
}

QCoro::Task<void> PlanningRepository::setGoalArchived(QString goalId, bool archived)
{
    co_await setArchivedById<GoalsCompanion>(_db, std::move(goalId), archived);
}

QCoro::Task<void> PlanningRepository::deleteGoal(QString goalId)
{
    const DateTime now = _db.clock().nowUtc();
    co_await _db.transaction([goalId, now](TransactionContext &tx) {
        // The entries go with their goal, because the entries watch filters on the entry's own
        // deletion mark and would go on listing them.
        tx.update(softDeleted<GoalEntriesCompanion>(now), queries::where(QStringLiteral("goal_id = ?"), {goalId}));
        tx.update(softDeleted<GoalsCompanion>(now), queries::byId(goalId));
    });
}

QCoro::Task<void> PlanningRepository::addEntry(QString goalId, qint64 amountCents, QString date, QString note)
{
    // Only zero is refused: a negative amount such as -500 is stored with its sign.
    if (amountCents == 0) {
        throw ArgumentError(QStringLiteral("Informe um valor."));
    }
    const DateTime now = _db.clock().nowUtc();
    auto row = GoalEntriesCompanion::insert(newId(), now, now, goalId, amountCents, date);
    row.note = note.trimmed();
    co_await _db.insert(row);
}

QCoro::Task<void> PlanningRepository::deleteEntry(QString entryId)
{
    // Only the entry is stamped; no total is kept on the goal, here or when adding.
    co_await _db.update(softDeleted<GoalEntriesCompanion>(_db.clock().nowUtc()), queries::byId(entryId));
}

}  // namespace vorlek
