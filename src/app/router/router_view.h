#pragma once

#include "app/pages/app_context.h"
#include "app/pages/page_factory.h"
#include "app/shell/app_shell.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QStackedLayout;

namespace vorlek::app {

// Shows what the router's location names: a top-level page by itself, or the shell with the
// page stack inside it. The shell stays while the location moves between its pages; it goes,
// and with it everything it watches, as soon as a top-level page is shown (locking).
class RouterView final : public QWidget {
    Q_OBJECT
public:
    using ShellHook = std::function<void(AppShell &)>;

    RouterView(AppContext &context, LockPageBuilder lockPage, ShellHook onShellCreated, QWidget *parent = nullptr);

    AppShell *shell() const { return _shell; }
    QWidget *currentPage() const;

private:
    void sync();
    void showTopLevel(const QString &location, const std::optional<RouteMatch> &route);
    void showInShell();
    void dropShell();

    AppContext &_context;
    LockPageBuilder _lockPage;
    ShellHook _onShellCreated;
    QStackedLayout *_stack;
    QPointer<QWidget> _topLevel;
    QString _topLevelLocation;
    QPointer<AppShell> _shell;
    // One page per stack entry of the router, bottom first.
    struct ShellPage {
        QString location;
        QPointer<QWidget> widget;
    };
    std::vector<ShellPage> _shellPages;
    QWidget *_shellPageHost = nullptr;
    QStackedLayout *_shellPageStack = nullptr;
};

}  // namespace vorlek::app
