#pragma once
// The planning screen's forms: a month limit, a savings goal, a deposit or withdrawal.

#include "domain/records.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace vorlek::app {
class ProviderContainer;
}

namespace vorlek::ui {
class FormPanel;
}  // namespace vorlek::ui

namespace vorlek::features {

// Each opens its form over the window of `from` (dialog or sheet by width); the form closes
// itself once its work is stored.
void openBudgetForm(QWidget *from, std::optional<Budget> budget);
void openGoalForm(QWidget *from, std::optional<Goal> goal);
void openEntryForm(QWidget *from, Goal goal, bool deposit);

// The forms' bodies, for the screens above and for tests; `close` ends the form.
ui::FormPanel *budgetForm(app::ProviderContainer &container, std::optional<Budget> budget,
                          std::function<void(bool)> close);
ui::FormPanel *goalForm(app::ProviderContainer &container, std::optional<Goal> goal, std::function<void(bool)> close);
ui::FormPanel *entryForm(app::ProviderContainer &container, Goal goal, bool deposit, std::function<void(bool)> close);

}  // namespace vorlek::features
