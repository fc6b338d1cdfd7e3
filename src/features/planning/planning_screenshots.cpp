/*
 * Walks the open planning page through its states and has the screenshot session save each one,
 * adding up the numbers the saves return as a count of failures. The forms pass runs first and
 * ends on the goals tab; the pass with hidden values starts from whatever tab that left open, so
 * the order of the two matters. The page is held through a QPointer, because it can be destroyed
 * while a save is awaited.
 */
#include "features/planning/planning_screenshots.h"

#include "features/planning/goal_card.h"
#include "features/planning/planning_forms.h"
#include "features/planning/planning_page.h"
#include "shared/display/money_text.h"
#include "shared/ui/form_panel.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace vorlek::features {

namespace {

QCoro::Task<int> shootForms(ScreenshotSession &shots, QPointer<PlanningPage> page)
{
    QWidget &root = shots.root();
    int failures = 0;
    // The budget tab at its end, where the floating button must leave the closing note free.
    if (const QPointer<QScrollArea> scroll = page->findChild<QScrollArea *>()) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        failures += co_await shots.save(QStringLiteral("/planning/budget-end"));
        // Tested again because the scroll area may have been destroyed during the save.
        if (scroll != nullptr) {
            scroll->verticalScrollBar()->setValue(0);
        }
    }
    // The forms are opened through callbacks so that each opens only when its turn in the loop
    // comes.
    const std::vector<std::pair<QString, std::function<void()>>> forms{
        {QStringLiteral("/planning/budget-form"), [page] { openBudgetForm(page, std::nullopt); }},
        {QStringLiteral("/planning/goal-form"), [page] { openGoalForm(page, std::nullopt); }},
        {QStringLiteral("/planning/entry-form"),
         [page] {
             Goal goal;
             goal.name = QStringLiteral("Viagem");
             openEntryForm(page, goal, true);
         }},
    };
    for (const auto &[name, open] : forms) {
        if (page == nullptr) {
            // A page that has gone counts as one failure, and the shots still to come are given
            // up.
            co_return failures + 1;
        }
        open();
        failures += co_await shots.save(name);
        // Its button pressed with nothing filled in: the message shows above the button.
        if (auto *form = visible<ui::FormPanel>(root)) {
            form->submit();
            failures += co_await shots.save(name + QStringLiteral("-error"));
        }
        // Closes the form so that it does not stay over the next shot.
        co_await shots.dismissAll();
    }
    if (page != nullptr) {
        page->selectTab(1);
        failures += co_await shots.save(QStringLiteral("/planning/goals"));
        // Without a visible goal card the detail shot is skipped and adds no failure.
        if (auto *card = root.findChild<GoalCard *>(); card != nullptr && card->isVisible()) {
            openGoalDetail(card, card->progress().goal.id);
            failures += co_await shots.save(QStringLiteral("/planning/goal-detail"));
            co_await shots.dismissAll();
        }
    }
    co_return failures;
}

// The goals tab the forms left open, then the budget tab, both with the values hidden.
QCoro::Task<int> shootHidden(ScreenshotSession &shots)
{
    QWidget &root = shots.root();
    auto *hide = visible<ui::HideValuesButton>(root);
    if (hide == nullptr) {
        // With no visible button there is nothing to shoot, which is not counted as a failure.
        co_return 0;
    }
    hide->click();
    int failures = co_await shots.save(QStringLiteral("/planning/hidden"));
    if (auto *planning = visible<PlanningPage>(root)) {
        planning->selectTab(0);
        failures += co_await shots.save(QStringLiteral("/planning/budget-hidden"));
    }
    // The second click undoes the first, so the values are shown again for whatever runs next.
    hide->click();
    co_return failures;
}

QCoro::Task<int> shootPlanningScreens(ScreenshotSession &shots)
{
    auto *page = visible<PlanningPage>(shots.root());
    if (page == nullptr) {
        co_return 1;
    }
    // Awaited in its own statement, so that it has finished before the hidden pass starts.
    const int failures = co_await shootForms(shots, page);
    co_return failures + co_await shootHidden(shots);
}

}  // namespace

std::vector<ScreenshotState> planningScreenshots()
{
    return {pageShot(QStringLiteral("/planning")), {ScreenshotStage::pages, shootPlanningScreens}};
}

}  // namespace vorlek::features
