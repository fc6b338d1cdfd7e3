/*
 * Checks how budget and goal figures reach the planning widgets. Budgets pass through budgetRows,
 * which turns progress and categories into list rows with their figures in the extra value, and
 * BudgetList then shows those rows. GoalCard takes its progress directly and is updated in place
 * as long as fits accepts the new progress. The helpers build the figures in cents, with no
 * database behind them.
 */
#include "features/planning/budget_list.h"
#include "features/planning/goal_card.h"
#include "features/planning/planning_view_model.h"
#include "shared/display/level_bar.h"
#include "shared/display/money_text.h"
#include "shared/display/row_list_model.h"
#include "shared/ui/button.h"
#include "shared/ui/label.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace vorlek::features {
namespace {

// The limit goes into the budget itself, while the spent amount stands beside it in the progress.
BudgetProgress progressOf(const QString &id, const QString &categoryId, qint64 spent, qint64 limit)
{
    Budget budget;
    budget.id = id;
    budget.categoryId = categoryId;
    budget.amountCents = limit;
    return {budget, spent};
}

// Only "food" is known, so any other category id takes the path of a missing category. The long
// name gives the row a title that competes with the money for width.
QHash<QString, Category> someCategories()
{
    Category food;
    food.id = QStringLiteral("food");
    food.name = QStringLiteral("Alimentação e mercado do mês inteiro");
    food.icon = QStringLiteral("food");
    food.color = 0xFF43A047;
    return {{food.id, food}};
}

TEST(BudgetRows, NameAvatarAndFiguresByBudget)
{
    const ui::ListRows rows =
        budgetRows({progressOf("b1", "food", 8000, 10000), progressOf("b2", "gone", 0, 5000)}, someCategories());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, "b1");
    EXPECT_EQ(rows[0].title, "Alimentação e mercado do mês inteiro");
    const auto first = rows[0].extra.value<BudgetRowFigures>();
    EXPECT_TRUE(first.categoryKnown);
    // 8000 spent of 10000 is 80 percent, which is already a warning though the limit is not
    // reached.
    EXPECT_EQ(first.level, BudgetLevel::warning);
    EXPECT_EQ(first.limitCents, 10000);
    // A budget whose category is gone still gets a row, under the generic name.
    EXPECT_EQ(rows[1].title, "Categoria");
    EXPECT_FALSE(rows[1].extra.value<BudgetRowFigures>().categoryKnown);
}

TEST(BudgetListView, UpdatesKeepTheSelectionAndFollowTheNewFigures)
{
    BudgetList list;
    list.resize(700, 400);
    list.setRows(budgetRows({progressOf("b1", "food", 1000, 10000), progressOf("b2", "x", 2000, 10000)}, {}));
    // The selection is tied to the id and not to the position: b2 is picked at row 1 and must
    // still be current after it moves to row 0.
    ASSERT_TRUE(list.selectId("b2"));
    // New spending reorders the rows and changes one: the same row stays selected.
    list.setRows(budgetRows({progressOf("b2", "x", 12000, 10000), progressOf("b1", "food", 1000, 10000)}, {}));
    EXPECT_EQ(list.currentId(), "b2");
    EXPECT_EQ(list.rowModel()->rowOf("b2"), 0);
    // 12000 of 10000 is 120 percent, over the limit; before the update the same budget stood at 20
    // percent.
    EXPECT_EQ(list.rowModel()->rows()[0].extra.value<BudgetRowFigures>().level, BudgetLevel::exceeded);
    // The list is as high as its rows, so the page around it scrolls, not the list.
    EXPECT_EQ(list.height(), 2 * list.rowHeight());
}

TEST(BudgetListView, NarrowRowsMakeRoomForTheMoneyInsteadOfCuttingIt)
{
    BudgetList list;
    list.setRows(budgetRows({progressOf("b1", "food", 123456789, 987654321)}, someCategories()));
    // Qt holds back resize events for hidden widgets, so the list has to be shown before the
    // changes of width below can affect its rows.
    list.show();
    list.resize(900, 200);
    const int wide = list.rowHeight();
    list.resize(340, 200);
    const int narrow = list.rowHeight();
    EXPECT_GT(narrow, wide) << "what is left moves to a line of its own";
    EXPECT_EQ(list.height(), narrow);
    // Widening again must bring back the lower row, which shows that the height follows the
    // current width and not the narrowest one so far.
    list.resize(900, 200);
    EXPECT_EQ(list.rowHeight(), wide);
}

// The target is fixed at 100000 cents, so the saved amount alone decides the percentage: 0 gives 0
// percent and 150000 would be 150.
GoalProgress goalOf(qint64 saved, bool archived = false)
{
    GoalProgress progress;
    progress.goal.id = QStringLiteral("g1");
    progress.goal.name = QStringLiteral("Viagem");
    progress.goal.targetCents = 100000;
    progress.goal.color = 0xFF43A047;
    progress.goal.icon = QStringLiteral("travel");
    progress.goal.archived = archived;
    progress.savedCents = saved;
    return progress;
}

TEST(GoalCardUpdate, ShowsNewFiguresInTheSameWidgets)
{
    // The widgets are looked up before the update so that their pointers can be compared
    // afterwards; the same pointers mean nothing was rebuilt.
    GoalCard card(goalOf(0), false);
    auto *percent = card.findChild<ui::Label *>("goalPercent");
    auto *status = card.findChild<ui::Label *>("goalStatus");
    auto *bar = card.findChild<ui::LevelBar *>();
    ui::Button *withdraw = nullptr;
    for (auto *button : card.findChildren<ui::Button *>()) {
        if (button->text() == QStringLiteral("Retirar")) {
            withdraw = button;
        }
    }
    ASSERT_NE(withdraw, nullptr);
    // Nothing is saved yet, so there is nothing to withdraw.
    EXPECT_FALSE(withdraw->isEnabled());
    EXPECT_EQ(percent->text(), "0%");

    GoalProgress reached = goalOf(150000);
    // A changed colour alone does not call for a new card; fits still accepts it.
    reached.goal.color = 0xFFE53935;
    ASSERT_TRUE(card.fits(reached));
    card.setProgress(reached);
    EXPECT_EQ(card.findChild<ui::Label *>("goalPercent"), percent);
    EXPECT_EQ(card.findChild<ui::LevelBar *>(), bar);
    // 150000 of 100000 is capped, so the text stays at 100% and the bar at 1.0.
    EXPECT_EQ(percent->text(), "100%");
    EXPECT_EQ(status->text(), QStringLiteral("Meta alcançada! 🎉"));
    EXPECT_DOUBLE_EQ(bar->fill(), 1.0);
    EXPECT_TRUE(withdraw->isEnabled());
    // Archiving changes the buttons: the tab makes a new card for it.
    EXPECT_FALSE(card.fits(goalOf(150000, true)));
}

}  // namespace
}  // namespace vorlek::features
