/*
 * Checks the functions that turn budget and goal figures into levels, colours and texts, without
 * building a page or a database. The larger tests run a table of cases through the same
 * expectations, with SCOPED_TRACE telling which case failed. Amounts are in cents throughout.
 */
#include "features/planning/planning_view_model.h"

#include "data/repositories/app_preferences.h"
#include "data/repositories/settings_keys.h"

#include <gtest/gtest.h>

namespace vorlek::features {
namespace {

// The rest is the distance between spent and limit without a sign; the word before it tells on
// which side of the limit the spending lies.
struct BudgetCase {
    qint64 spent;
    qint64 limit;
    BudgetLevel level;
    QString percent;
    QString word;
    qint64 rest;
};

TEST(BudgetRow, LevelPercentAndRemainderAroundTheThresholds)
{
    // Warning starts at exactly 80 % and exceeded at exactly 100 %. The word changes later than
    // the level: 10000 of 10000 is already exceeded but still reads "restam" with 0 left, and only
    // 10100 turns it into "passou" with 100.
    const BudgetCase cases[] = {
        {7900, 10000, BudgetLevel::ok, "79%", "restam ", 2100},
        {8000, 10000, BudgetLevel::warning, "80%", "restam ", 2000},
        {10000, 10000, BudgetLevel::exceeded, "100%", "restam ", 0},
        {10100, 10000, BudgetLevel::exceeded, "101%", "passou ", 100},
        {20000, 10000, BudgetLevel::exceeded, "200%", "passou ", 10000},
        {5, 1000, BudgetLevel::ok, "1%", "restam ", 995},  // 0.5 % rounds away from zero
        {0, 10000, BudgetLevel::ok, "0%", "restam ", 10000},
    };
    for (const BudgetCase &c : cases) {
        SCOPED_TRACE(c.spent);
        Budget budget;
        budget.amountCents = c.limit;
        EXPECT_EQ((BudgetProgress{budget, c.spent}.level()), c.level);
        // The level of a single budget and that of the whole month have to agree for the same
        // figures.
        EXPECT_EQ(monthLevel(c.spent, c.limit), c.level);
        EXPECT_EQ(budgetPercentText(c.spent, c.limit), c.percent);
        const BudgetRemainder remainder = budgetRemainder(c.spent, c.limit);
        EXPECT_EQ(remainder.word, c.word);
        EXPECT_EQ(remainder.cents, c.rest);
    }
}

TEST(BudgetRow, LevelColours)
{
    const ui::Theme light = ui::buildTheme(ui::Brightness::light, ui::defaultSeedColor);
    const ui::Theme dark = ui::buildTheme(ui::Brightness::dark, ui::defaultSeedColor);
    // The ok and exceeded levels are compared with colours of the theme, while warning has a
    // literal colour for each brightness.
    EXPECT_EQ(budgetColor(light, BudgetLevel::ok), light.colors.primary);
    EXPECT_EQ(budgetColor(light, BudgetLevel::warning), QColor::fromRgba(0xFFB07800));
    EXPECT_EQ(budgetColor(dark, BudgetLevel::warning), QColor::fromRgba(0xFFFFD866));
    EXPECT_EQ(budgetColor(dark, BudgetLevel::exceeded), dark.colors.error);
}

// The months left are handed in and not worked out from the deadline, so each case sets the two
// independently.
GoalProgress progressOf(qint64 saved, qint64 target, std::optional<QString> deadline, std::optional<qint64> monthsLeft)
{
    GoalProgress progress;
    progress.goal.targetCents = target;
    progress.goal.deadline = std::move(deadline);
    progress.savedCents = saved;
    progress.monthsLeft = monthsLeft;
    return progress;
}

struct GoalCase {
    const char *what;
    GoalProgress progress;
    bool hidden;
    QString status;
    QString percent;
};

TEST(GoalCardTexts, StatusLineAndPercent)
{
    // A reached goal ignores its past deadline, and its 150 % is capped at 100%. The monthly share
    // is rounded up: 100000 cents over 3 months is 33333.3, shown as 333,34, so three payments
    // cover the goal. Hiding masks the amounts but leaves the date. With -5000 saved of 10000,
    // 15000 are missing and the percentage stops at 0.
    const GoalCase cases[] = {
        {"reached", progressOf(150000, 100000, "2020-01-01", 0), false, "Meta alcançada! 🎉", "100%"},
        {"late", progressOf(25000, 100000, "2026-12-15", 0), false, "Prazo vencido · faltam R$\u00a0750,00", "25%"},
        {"no deadline", progressOf(33333, 100000, std::nullopt, std::nullopt), false, "Faltam R$\u00a0666,67", "33%"},
        {"per month", progressOf(0, 100000, "2027-02-28", 3), false,
         "Faltam R$\u00a01.000,00 · R$\u00a0333,34/mês até 28/02/2027", "0%"},
        {"hidden", progressOf(0, 100000, "2027-02-28", 3), true,
         "Faltam R$\u00a0•••• · R$\u00a0••••/mês até 28/02/2027", "0%"},
        {"negative saved", progressOf(-5000, 10000, std::nullopt, std::nullopt), false, "Faltam R$\u00a0150,00", "0%"},
    };
    for (const GoalCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(goalStatusLine(c.progress, c.hidden), c.status);
        EXPECT_EQ(goalPercentText(c.progress), c.percent);
    }
}

TEST(PlanningTabsByModule, ModulesOffLeaveTheirTabsOut)
{
    // The modules go in as stored settings text, so reading that text back is part of what is
    // checked.
    const auto with = [](QList<AppModule> modules) {
        return planningTabs(AppPreferences::fromMap({{settings::modules.key.toString(), modulesText(modules)}}));
    };
    EXPECT_EQ(planningTabs(std::nullopt).count(), 2) << "both tabs while the preferences load";
    EXPECT_EQ(with({AppModule::budget, AppModule::goals}).count(), 2);
    EXPECT_TRUE(with({AppModule::goals}).goals);
    EXPECT_FALSE(with({AppModule::goals}).budget);
    // The bills module has no tab on this page, so alone it leaves none.
    EXPECT_EQ(with({AppModule::bills}).count(), 0);
}

TEST(EntryFormTexts, TitleQuotesTheGoal)
{
    EXPECT_EQ(entryFormTitle("Viagem", true), QStringLiteral("Guardar em \"Viagem\""));
    EXPECT_EQ(entryFormTitle("Viagem", false), QStringLiteral("Retirar de \"Viagem\""));
}

}  // namespace
}  // namespace vorlek::features
