#pragma once

#include "app/pages/app_context.h"
#include "app/shell/app_shell.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QShortcut;
class QStackedLayout;

namespace vorlek::app {

// Shows what the router's location names: a top-level page by itself, or the shell with the
// page stack inside it. The shell stays while the location moves between its pages; it goes,
// and with it everything it watches, as soon as a top-level page is shown (locking), and every
// dialog and sheet of the window is dismissed first.
//
// A pushed page goes back to the page below on its app bar's back arrow, Escape, Alt+Left and
// the mouse's back button; an open dialog or sheet takes those first.
class RouterView final : public QWidget {
    Q_OBJECT
public:
    using ShellHook = std::function<void(AppShell &)>;

    // The shell lists `navigation`, the entries the features declared.
    RouterView(AppContext &context, std::vector<NavigationEntry> navigation, ShellHook onShellCreated,
               QWidget *parent = nullptr);

    AppShell *shell() const { return _shell; }
    QWidget *currentPage() const;

    // Pops the pushed page on show; false when there is none or a dialog holds the window.
    bool goBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void showLocation();
    void showTopLevel(const QString &location);
    void showInShell();
    void createShell();
    void dropShell();
    std::unique_ptr<QWidget> buildPage(const QString &location);
    void offerBack(QWidget &page);
    bool isBackButtonPress(QObject *watched, QEvent *event) const;

    AppContext &_context;
    const std::vector<NavigationEntry> _navigation;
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
    QList<QShortcut *> _backShortcuts;  // children of the shell
    bool _syncing = false;
    bool _syncAgain = false;
};

}  // namespace vorlek::app
