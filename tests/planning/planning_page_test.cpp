/*
 * Drives the planning page through its widgets against the fixture's own profile database. Each
 * test first stores the modules and, where needed, a budget with spending, then mounts the page
 * with open() and reads it back through amount(), shownButton() or the scaffold's state. The page
 * fills in asynchronously, so the first look after each change goes through waitFor. Nothing may
 * touch scaffold before open() has set it.
 */
#include "app/providers/planning_providers.h"
#include "app/providers/settings_providers.h"
#include "data/repositories/settings_keys.h"
#include "features/planning/budget_list.h"
#include "features/planning/planning_page.h"
#include "shared/display/money_text.h"
#include "shared/display/row_list_model.h"
#include "shared/ui/button.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/page_scaffold.h"
#include "shared/ui/tab_bar.h"
#include "support/profile_screen_fixture.h"

#include <QAbstractButton>
#include <QTest>

using namespace vorlek;
using namespace vorlek::features;
using vorlek::test::run;

namespace {

// June 2025 with a limit of R$ 500,00 on the housing category, R$ 120,00 of it spent.
class PlanningScreen : public test::ProfileScreenTest {
protected:
    // The date lies in the same month as the entry of 2025-06-05 below, so that entry counts
    // towards the month on show.
    PlanningScreen() : test::ProfileScreenTest(QDate(2025, 6, 10))
    {
        account = run(container.read(app::accountsRepoProvider)
                          ->create({.color = 0xFF00796B, .icon = QStringLiteral("bank"), .name = QStringLiteral("Carteira")}));
        // The id is looked up by name among the categories the database already holds. Without a
        // match housing would stay empty and the budget would belong to no category.
        for (const Category &category : run(db->select<Category>())) {
            if (category.name == QStringLiteral("Moradia")) {
                housing = category.id;
            }
        }
    }

    void setModules(QList<AppModule> modules)
    {
        run(container.read(app::settingsRepoProvider)->set(settings::modules, std::move(modules)));
    }

    void budgetWithSpending()
    {
        // Amounts are in cents, so 50000 is R$ 500,00 and 12000 is R$ 120,00. Limit and entry
        // carry the same category id, which is what ties the spending to the limit.
        run(container.read(app::planningRepoProvider)->setBudget(housing, 50000));
        addEntry({.amountCents = 12000, .date = QStringLiteral("2025-06-05"), .accountId = account,
                  .description = QStringLiteral("Aluguel"), .categoryId = housing});
    }

    PlanningPage *open()
    {
        auto *planning = show(new PlanningPage(context));
        // The scaffold is a descendant of the page and is owned by it, so the pointer is good only
        // as long as the page lives.
        scaffold = planning->findChild<ui::PageScaffold *>();
        return planning;
    }

    // A figure that is absent or not visible reads as nullopt. Comparing that with a number is
    // simply false, so waitFor can poll it while the page still loads.
    std::optional<qint64> amount(const QString &name) const
    {
        const auto *text = host.findChild<ui::MoneyText *>(name);
        return text != nullptr && text->isVisible() ? std::optional(text->cents()) : std::nullopt;
    }

    // Hidden buttons are passed over, so a match means the user can see it now. Null stands for no
    // match, which lets waitFor keep polling.
    ui::Button *shownButton(const QString &text) const
    {
        for (auto *button : host.findChildren<ui::Button *>()) {
            if (button->isVisible() && button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }

    QString account;
    QString housing;
    ui::PageScaffold *scaffold = nullptr;
};

}  // namespace

TEST_F(PlanningScreen, ShowsTheMonthsLimitsAndWhatWasSpentOnThem)
{
    setModules({AppModule::budget, AppModule::goals});
    budgetWithSpending();
    open();
    // The figures and the category names arrive from lists of their own, in either order.
    ASSERT_TRUE(waitFor([this] {
        const auto *list = host.findChild<BudgetList *>();
        // The row count is tested before front(), because an empty list has no first element to
        // read.
        return amount(QStringLiteral("monthSpent")) == 12000 && list != nullptr && list->rowModel()->rowCount() == 1
               && list->rowModel()->rows().front().title == QStringLiteral("Moradia");
    }));
    const auto *rows = host.findChild<BudgetList *>();
    EXPECT_EQ(scaffold->state(), ui::PageState::content);
    EXPECT_EQ(amount(QStringLiteral("monthLimit")), 50000);
    ASSERT_EQ(rows->rowModel()->rowCount(), 1);
    EXPECT_EQ(rows->rowModel()->rows().front().title, QStringLiteral("Moradia"));
    EXPECT_EQ(rows->rowModel()->rows().front().amountCents, 12000);

    // The other tab shows the goals, none yet.
    auto *tabs = host.findChild<ui::TabBar *>();
    ASSERT_NE(tabs, nullptr);
    // The tab bar is clicked as one widget, so the position picks the tab. Index 1 is the second
    // tab, counted from 0.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_TRUE(waitFor([this] { return shownButton(QStringLiteral("Criar meta")) != nullptr; }));
}

// Without limits the tab invites to the first, and the page's add button opens the limit form;
// with both modules off the page says where to turn them on.
TEST_F(PlanningScreen, WithoutLimitsInvitesToTheFirstAndWithoutModulesSaysWhereToTurnThemOn)
{
    setModules({AppModule::budget});
    open();
    ASSERT_TRUE(waitFor([this] { return shownButton(QStringLiteral("Definir limite")) != nullptr; }));
    auto *add = host.findChild<QAbstractButton *>(QStringLiteral("addButton"));
    ASSERT_TRUE(add != nullptr && add->isVisible());
    QTest::mouseClick(add, Qt::LeftButton);
    // The form is looked up anew on each poll, as it may come into being only after the click.
    EXPECT_TRUE(waitFor([this] {
        auto *form = host.findChild<ui::FormPanel *>(QStringLiteral("budgetForm"));
        return form != nullptr && form->isVisible();
    }));

    // The setting changes while the page is open, so the page has to follow it without being
    // mounted again.
    setModules({});
    EXPECT_TRUE(waitFor([this] { return scaffold->state() == ui::PageState::empty; }));
}

TEST_F(PlanningScreen, AFailedListShowsTheErrorAndItsRetryReadsAgain)
{
    setModules({AppModule::budget});
    budgetWithSpending();
    // Renaming the table makes reads of budgets fail but keeps its rows, so renaming it back later
    // restores the stored limit. This has to come after budgetWithSpending(), which still writes
    // to the table, and before open().
    run(db->customStatement(QStringLiteral("ALTER TABLE budgets RENAME TO budgets_away")));
    open();
    ASSERT_TRUE(waitFor([this] { return scaffold->state() == ui::PageState::error; }));
    // Only the fixed beginning is compared, which leaves the detail after the colon free to vary.
    EXPECT_TRUE(scaffold->errorText().startsWith(QStringLiteral("Erro ao carregar o planejamento: ")));

    run(db->customStatement(QStringLiteral("ALTER TABLE budgets_away RENAME TO budgets")));
    auto *retry = scaffold->findChild<QAbstractButton *>(QStringLiteral("pageRetryButton"));
    ASSERT_TRUE(retry != nullptr && retry->isVisible());
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_TRUE(waitFor([this] {
        // The figure is checked along with the state, as it shows that the data was really read
        // after the error.
        return scaffold->state() == ui::PageState::content && amount(QStringLiteral("monthSpent")) == 12000;
    }));
}
