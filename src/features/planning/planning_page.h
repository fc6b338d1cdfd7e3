#pragma once

#include "app/pages/app_context.h"

#include <QWidget>

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::ui {
class FloatingActionButton;
class PageScaffold;
class TabBar;
}  // namespace vorlek::ui

namespace vorlek::features {

// The month's spending limits ("Orçamento") and the savings goals ("Metas"), one tab per
// module that is on.
class PlanningPage : public QWidget {
    Q_OBJECT
public:
    explicit PlanningPage(app::AppContext &context, QWidget *parent = nullptr);

    void selectTab(int index);

private:
    void render();
    QWidget *budgetTab();
    QWidget *goalsTab();

    app::ProviderWatcher *_watcher;
    ui::PageScaffold *_page;
    ui::TabBar *_tabs = nullptr;
    QWidget *_hideValues;
    QStringList _tabLabels;
    int _current = 0;
};

}  // namespace vorlek::features
