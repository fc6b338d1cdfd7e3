/*
 * Turns budget and goal records, amounts in cents and preferences into the texts, colours, levels
 * and rows the planning screen shows. The functions keep no state and do not depend on one
 * another, so they can be called in any order. Percentages and the month's warning threshold are
 * worked out in whole numbers, so floating-point rounding cannot move a value across a limit.
 */
#include "features/planning/planning_view_model.h"

#include "core/dates.h"
#include "core/money.h"
#include "data/repositories/app_preferences.h"
#include "shared/display/money_format.h"

namespace vorlek::features {

QColor budgetColor(const ui::Theme &theme, BudgetLevel level)
{
    switch (level) {
    case BudgetLevel::ok:
        return theme.colors.primary;
    case BudgetLevel::warning:
        return QColor::fromRgba(theme.isDark() ? 0xFFFFD866 : 0xFFB07800);
    case BudgetLevel::exceeded:
        return theme.colors.error;
    }
    // Reached only if the value matches no case; leaving out a default lets compilers warn when a
    // level is added.
    return theme.colors.primary;
}

QString budgetPercentText(qint64 spentCents, qint64 limitCents)
{
    if (limitCents <= 0) {
        // A limit of zero or less reads as 0% whatever was spent, which also keeps the division
        // below from dividing by zero.
        return QStringLiteral("0%");
    }
    // Halves away from zero: refunds can leave a negative spending.
    const qint64 scaled = spentCents * 200;
    // Adding half the divisor before dividing rounds to the nearest percent: 1 of 8 is 12.5%, so
    // (200 + 8) / 16 gives 13%. Integer division cuts towards zero, so a negative amount is
    // negated, rounded and negated back: -1 of 8 gives -13%.
    const qint64 percent = scaled >= 0 ? (scaled + limitCents) / (limitCents * 2)
                                       : -((-scaled + limitCents) / (limitCents * 2));
    return QString::number(percent) + QLatin1Char('%');
}

BudgetRemainder budgetRemainder(qint64 spentCents, qint64 limitCents)
{
    // Spending exactly the limit still counts as within it and leaves 0 cents.
    if (spentCents <= limitCents) {
        return {QStringLiteral("restam "), limitCents - spentCents, false};
    }
    return {QStringLiteral("passou "), spentCents - limitCents, true};
}

ui::ListRows budgetRows(const QList<BudgetProgress> &budgets, const QHash<QString, Category> &categories)
{
    ui::ListRows rows;
    rows.reserve(budgets.size());
    for (const BudgetProgress &progress : budgets) {
        ui::ListRow row;
        row.id = progress.budget.id;
        const auto found = categories.constFind(progress.budget.categoryId);
        const bool known = found != categories.cend();
        if (known) {
            row.title = found->name;
            row.iconKey = found->icon;
            row.color = found->color;
        } else {
            row.title = QStringLiteral("Categoria");
        }
        row.amountCents = progress.spentCents;
        // Carries the flag for a missing category along with the figures, since the title alone
        // cannot tell it from a category named "Categoria".
        row.extra = QVariant::fromValue(BudgetRowFigures{progress.spentCents, progress.budget.amountCents,
                                                         progress.level(), progress.ratio(), known});
        rows.append(row);
    }
    return rows;
}

BudgetLevel monthLevel(qint64 totalSpentCents, qint64 totalLimitCents)
{
    if (totalSpentCents >= totalLimitCents) {
        return BudgetLevel::exceeded;
    }
    // The warning starts at 80%, compared by multiplying both sides instead of dividing: with a
    // limit of 10000, spending 8000 gives 80000 >= 80000 and warns, while 7999 does not.
    if (totalSpentCents * 10 >= totalLimitCents * 8) {
        return BudgetLevel::warning;
    }
    return BudgetLevel::ok;
}

double monthRatio(qint64 totalSpentCents, qint64 totalLimitCents)
{
    // A zero limit gives 0.0 instead of an infinite or undefined ratio.
    return totalLimitCents == 0 ? 0.0 : static_cast<double>(totalSpentCents) / static_cast<double>(totalLimitCents);
}

QString monthTitle(QDate day)
{
    QString text = formatMonthYear(day);
    // An empty text has no first character to raise.
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

QString goalPercentText(const GoalProgress &progress)
{
    const qint64 saved = progress.savedCents;
    const qint64 target = progress.goal.targetCents;
    qint64 percent = 0;
    // Handles a target of zero or less before the division below, and caps the rest: 12000 saved
    // of 10000 reads 100%.
    if (target <= 0 || saved >= target) {
        percent = saved > 0 || target <= 0 ? 100 : 0;
    } else if (saved > 0) {
        // Cuts the fraction, so 9999 of 10000 reads 99% and 100% appears only once the target is
        // reached. Savings of zero or less stay at 0%.
        percent = saved * 100 / target;
    }
    return QString::number(percent) + QLatin1Char('%');
}

QString goalStatusLine(const GoalProgress &progress, bool hidden)
{
    const auto money = [hidden](qint64 cents) { return hidden ? ui::hiddenMoneyText() : formatCents(cents); };
    const qint64 rest = progress.goal.targetCents - progress.savedCents;
    // Tested before the deadline, so a reached goal is never shown as overdue; past this point the
    // rest is above zero.
    if (progress.savedCents >= progress.goal.targetCents) {
        return QStringLiteral("Meta alcançada! 🎉");
    }
    if (progress.late()) {
        return QStringLiteral("Prazo vencido · faltam ") + money(rest);
    }
    const std::optional<qint64> perMonth = progress.perMonthCents();
    if (!perMonth || !progress.goal.deadline) {
        return QStringLiteral("Faltam ") + money(rest);
    }
    return QStringLiteral("Faltam ") + money(rest) + QStringLiteral(" · ") + money(*perMonth)
        + QStringLiteral("/mês até ") + formatIsoDate(*progress.goal.deadline);
}

PlanningTabs planningTabs(const std::optional<AppPreferences> &preferences)
{
    if (!preferences) {
        // The default members of PlanningTabs leave both tabs on.
        return {};
    }
    return {preferences->has(AppModule::budget), preferences->has(AppModule::goals)};
}

QStringList goalIconKeys()
{
    return {QStringLiteral("savings"), QStringLiteral("travel"), QStringLiteral("home"),   QStringLiteral("car"),
            QStringLiteral("education"), QStringLiteral("health"), QStringLiteral("gift"), QStringLiteral("phone"),
            QStringLiteral("invest"),  QStringLiteral("lock"),   QStringLiteral("leisure"), QStringLiteral("other")};
}

QString entryFormTitle(const QString &goalName, bool deposit)
{
    return (deposit ? QStringLiteral("Guardar em") : QStringLiteral("Retirar de")) + QStringLiteral(" \"") + goalName
        + QLatin1Char('"');
}

}  // namespace vorlek::features
