/*
 * Opens the budget, goal and entry forms over a real profile and checks them by keyboard and by
 * geometry. The fixture keeps the category, account and budget providers loaded, open activates
 * the host and waits for a form by name, and close removes it completely before the next one. One
 * test types without clicking and follows the tab order; the other submits empty forms at several
 * window sizes and checks that the message and the button remain visible.
 */
#include "app/providers/ledger_providers.h"
#include "app/providers/planning_providers.h"
#include "data/repositories/planning_repository.h"
#include "features/planning/planning_forms.h"
#include "shared/ui/button.h"
#include "shared/ui/cents_field.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/text_field.h"
#include "support/form_checks.h"
#include "support/profile_screen_fixture.h"

#include <functional>

namespace vorlek::features {
namespace {

using test::run;

// The planning forms over a real profile, opened as the planning screen opens them.
class PlanningForms : public test::ProfileScreenTest {
protected:
    // The subscriptions keep the providers in use, and the constructor waits until all three hold
    // a value, so no form opens on lists that are still loading.
    PlanningForms() : test::ProfileScreenTest(QDate(2025, 6, 10))
    {
        subscriptions.push_back(container.listen(app::categoriesProvider, [] {}));
        subscriptions.push_back(container.listen(app::accountsProvider, [] {}));
        subscriptions.push_back(container.listen(app::budgetsProvider, [] {}));
        waitFor([this] {
            return container.read(app::categoriesProvider).hasValue() && container.read(app::accountsProvider).hasValue()
                   && container.read(app::budgetsProvider).hasValue();
        });
    }

    // Opens a form with `opener` and returns it once it shows.
    ui::FormPanel *open(const std::function<void()> &opener, const QString &name)
    {
        // Key events follow the focus of the active window, so the host is activated before the
        // form opens and claims it.
        test::activate(host);
        opener();
        ui::FormPanel *form = nullptr;
        waitFor([&] {
            // The search is by name, so a form of the same name left over from before would be
            // found instead of the new one; close has to come first. The result is null when no
            // such form turns up, which the callers assert.
            form = host.findChild<ui::FormPanel *>(name);
            return form != nullptr && form->isVisible();
        });
        return form;
    }

    // The value call returns null for an empty list, where indexing would fail.
    ui::ModalOverlay *overlay() { return ui::openOverlays(&host).value(0); }

    void close()
    {
        ui::dismissOverlays(&host);
        QCoreApplication::processEvents();
        // processEvents does not deliver deferred deletions posted at the same event loop level,
        // so they are sent explicitly. Otherwise the closed form would remain a child of the host.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Creates the goal and reads it back to get the stored row with its id. Taking the front row
    // relies on the profile having no other goal.
    Goal aGoal()
    {
        const auto repo = container.read(app::planningRepoProvider);
        run(repo->createGoal({.color = 0xFF1E88E5, .icon = QStringLiteral("travel"), .name = QStringLiteral("Viagem"),
                              .targetCents = 500000}));
        return run(db->select<Goal>()).front();
    }

    // Members of the derived class are destroyed before the base, so the subscriptions end while
    // the container still exists.
    std::vector<app::ProviderSubscription> subscriptions;
};

TEST_F(PlanningForms, EachTakesTypingInItsFirstFieldAndTabsInReadingOrder)
{
    // A new limit opens on its category, where letters choose one.
    ui::FormPanel *form = open([this] { openBudgetForm(&host, std::nullopt); }, QStringLiteral("budgetForm"));
    ASSERT_NE(form, nullptr);
    // Typing goes wherever the focus already is, with no click first; "mo" has to reach the
    // drop-down and select Moradia.
    test::typeAtOnce(QStringLiteral("mo"));
    const auto *category = form->findChild<ui::DropDown *>(QStringLiteral("category"));
    ASSERT_GE(category->currentIndex(), 0);
    EXPECT_EQ(category->items().at(static_cast<size_t>(category->currentIndex())).text, QStringLiteral("Moradia"));
    // The value is copied out now because close deletes the drop-down.
    const QString housing = category->currentValue().toString();
    test::expectReadingOrder(test::tabCycle(), overlay()->surface());
    close();

    // An edited limit opens on its amount, selected, so typing replaces it.
    run(container.read(app::planningRepoProvider)->setBudget(housing, 20000));
    const Budget budget = run(db->select<Budget>()).front();
    form = open([this, budget] { openBudgetForm(&host, budget); }, QStringLiteral("budgetForm"));
    ASSERT_NE(form, nullptr);
    // The stored limit is 20000 cents. The typed digits fill from the cents upwards, so 30000
    // reads 300,00; without the selection they would join the old digits instead of replacing
    // them.
    test::typeAtOnce(QStringLiteral("30000"));
    EXPECT_EQ(form->findChild<ui::CentsField *>(QStringLiteral("amount"))->text(), QStringLiteral("300,00"));
    test::expectReadingOrder(test::tabCycle(), overlay()->surface());
    close();

    form = open([this] { openGoalForm(&host, std::nullopt); }, QStringLiteral("goalForm"));
    ASSERT_NE(form, nullptr);
    test::typeAtOnce(QStringLiteral("Reserva"));
    EXPECT_EQ(form->findChild<ui::TextField *>(QStringLiteral("name"))->text(), QStringLiteral("Reserva"));
    test::expectReadingOrder(test::tabCycle(), overlay()->surface());
    close();

    const Goal goal = aGoal();
    form = open([this, goal] { openEntryForm(&host, goal, true); }, QStringLiteral("entryForm"));
    ASSERT_NE(form, nullptr);
    test::typeAtOnce(QStringLiteral("1000"));
    // Again the last two digits are cents, so 1000 reads 10,00.
    EXPECT_EQ(form->findChild<ui::CentsField *>(QStringLiteral("amount"))->text(), QStringLiteral("10,00"));
    test::expectReadingOrder(test::tabCycle(), overlay()->surface());
    close();
}

TEST_F(PlanningForms, AMessageKeepsTheButtonInReachOfANewLimitAndANewGoal)
{
    const std::vector<std::pair<std::function<void()>, QString>> forms{
        {[this] { openBudgetForm(&host, std::nullopt); }, QStringLiteral("budgetForm")},
        {[this] { openGoalForm(&host, std::nullopt); }, QStringLiteral("goalForm")},
    };
    // A wide window, a narrow tall one and a very low one; the added message takes the most from
    // the last, where height is scarcest.
    for (const QSize size : {QSize(1280, 720), QSize(400, 800), QSize(1280, 480)}) {
        host.resize(size);
        for (const auto &[opener, name] : forms) {
            SCOPED_TRACE(testing::Message() << name.toStdString() << " at " << size.width() << "x" << size.height());
            ui::FormPanel *form = open(opener, name);
            ASSERT_NE(form, nullptr);
            // Submitting the untouched form is what brings up the error message.
            form->submit();
            ASSERT_TRUE(waitFor([form] { return !form->formError().isEmpty(); }));
            // One pass of the event loop lets the layout make room for the new message before
            // positions are measured.
            QTest::qWait(0);
            test::expectShownWhole(form->findChild<QWidget *>(QStringLiteral("formError")), overlay());
            test::expectShownWhole(form->submitButton(), overlay());
            close();
        }
    }
}

}  // namespace
}  // namespace vorlek::features
