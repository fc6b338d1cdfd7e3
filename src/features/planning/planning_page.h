#pragma once

#include "app/pages/app_context.h"

#include <QPointer>
#include <QWidget>

#include <exception>

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::ui {
class FloatingActionButton;
class PageScaffold;
class TabBar;
}  // namespace vorlek::ui

namespace vorlek::features {

class BudgetTab;
class GoalsTab;

// The month's spending limits ("Orçamento") and the savings goals ("Metas"), one tab per
// module that is on.
class PlanningPage : public QWidget {
    Q_OBJECT
public:
    explicit PlanningPage(app::AppContext &context, QWidget *parent = nullptr);

    void selectTab(int index);

private:
    void render();
    // Makes the tab's widget once per visit; later renders update it in place.
    void showTab(bool budget);
    QWidget *budgetTab();
    QWidget *goalsTab();
    // The error of a list behind the tab that failed before it arrived, if any.
    std::exception_ptr applyTab();

    app::ProviderWatcher *_watcher;
    ui::PageScaffold *_page;
    ui::TabBar *_tabs = nullptr;
    QWidget *_hideValues;
    QStringList _tabLabels;
    int _current = 0;
    QString _shownTab;
    QPointer<BudgetTab> _budgetTab;
    QPointer<GoalsTab> _goalsTab;
};

}  // namespace vorlek::features
