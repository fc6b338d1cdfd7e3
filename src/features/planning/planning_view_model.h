#pragma once
// What the planning screen shows, as plain values: the budget rows and month card, the goal
// card's figures and status line, and which tabs the modules leave. No widget here.

#include "shared/theme/theme.h"
#include "domain/budget_progress.h"
#include "domain/goal_progress.h"
#include "shared/display/list_row.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

namespace vorlek {
class AppPreferences;
}

namespace vorlek::features {

// The colour of a budget level: primary, amber, error.
QColor budgetColor(const ui::Theme &theme, BudgetLevel level);

// Spent over limit in whole percent, halves away from zero, not capped: "200%".
QString budgetPercentText(qint64 spentCents, qint64 limitCents);

// The end of a budget row's line: what is left, or by how much the limit was passed.
struct BudgetRemainder {
    QString word;
    qint64 cents = 0;
    bool passed = false;
};
BudgetRemainder budgetRemainder(qint64 spentCents, qint64 limitCents);

// What a budget row paints besides its name and avatar.
struct BudgetRowFigures {
    qint64 spentCents = 0;
    qint64 limitCents = 0;
    BudgetLevel level = BudgetLevel::ok;
    double ratio = 0;
    bool categoryKnown = false;

    bool operator==(const BudgetRowFigures &) const = default;
};

// One row per budget, in the given order, by budget id: the category's name and avatar, or
// "Categoria" and the label icon when no category has the budget's id.
ui::ListRows budgetRows(const QList<BudgetProgress> &budgets, const QHash<QString, Category> &categories);

// The month card's level over the totals of every listed budget.
BudgetLevel monthLevel(qint64 totalSpentCents, qint64 totalLimitCents);
double monthRatio(qint64 totalSpentCents, qint64 totalLimitCents);

// "Março de 2025": the month card's title.
QString monthTitle(QDate day);

// The goal's share of its target, rounded down, 0% to 100%.
QString goalPercentText(const GoalProgress &progress);

// The goal card's status line; amounts read "R$ ••••" while values are hidden.
QString goalStatusLine(const GoalProgress &progress, bool hidden);

// The tabs that the modules leave on, in order; both while the preferences are not loaded.
struct PlanningTabs {
    bool budget = true;
    bool goals = true;
    int count() const { return int(budget) + int(goals); }
};
PlanningTabs planningTabs(const std::optional<AppPreferences> &preferences);

inline constexpr quint32 defaultGoalColor = 0xFF43A047;

// The icon keys a goal may take, in the picker's order.
QStringList goalIconKeys();

// "Guardar em "Viagem"" or "Retirar de "Viagem"".
QString entryFormTitle(const QString &goalName, bool deposit);

}  // namespace vorlek::features

Q_DECLARE_METATYPE(vorlek::features::BudgetRowFigures)
