#pragma once

#include "app/pages/app_context.h"
#include "features/more/more_view_model.h"
#include "shared/ui/page_scaffold.h"

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::features {

// "Mais": the screens the narrow navigation bar does not reach, and locking at once. It writes
// nothing; it rebuilds when the modules or the overdue count change.
class MorePage : public ui::PageScaffold {
    Q_OBJECT

public:
    explicit MorePage(app::AppContext &context, QWidget *parent = nullptr);

private:
    void render();
    QWidget *buildPanel(const std::vector<MoreItem> &items);
    void activate(const MoreItem &item);
    app::ShellNavigation navigation() const { return {_context.router.routes(), _entries}; }

    app::AppContext &_context;
    // The entries every feature places in the menu.
    const std::vector<app::NavigationEntry> _entries;
    app::ProviderWatcher *_watcher;
    std::vector<MoreItem> _shownScreens;
};

}  // namespace vorlek::features
