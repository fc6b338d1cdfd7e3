#include "app/router/router_view.h"

#include "app/pages/not_found_page.h"
#include "app/providers/provider_watcher.h"
#include "shared/ui/app_bar.h"
#include "shared/ui/modal_overlay.h"
#include "shared/ui/render_scheduler.h"

#include <QApplication>
#include <QMouseEvent>
#include <QShortcut>
#include <QStackedLayout>

#include <utility>

namespace vorlek::app {

RouterView::RouterView(AppContext &context, std::vector<NavigationEntry> navigation, ShellHook onShellCreated,
                       QWidget *parent)
    : QWidget(parent), _context(context), _navigation(std::move(navigation)), _onShellCreated(std::move(onShellCreated)),
      _stack(new QStackedLayout(this))
{
    connect(&_context.router, &Router::locationChanged, this, &RouterView::sync);
    // The mouse's back button reaches the widget under the pointer first, and lists take every
    // press, so it is caught on its way in rather than where it would bubble up.
    qApp->installEventFilter(this);
    sync();
}

QWidget *RouterView::currentPage() const
{
    if (_shell) {
        return _shellPages.empty() ? nullptr : _shellPages.back().widget.data();
    }
    return _topLevel.data();
}

bool RouterView::goBack()
{
    if (!_shell || !_context.router.canPop() || !ui::openOverlays(window()).isEmpty()) {
        return false;
    }
    _context.router.pop();
    return true;
}

bool RouterView::eventFilter(QObject *watched, QEvent *event)
{
    if (isBackButtonPress(watched, event) && goBack()) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool RouterView::isBackButtonPress(QObject *watched, QEvent *event) const
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) {
        return false;
    }
    if (static_cast<QMouseEvent *>(event)->button() != Qt::BackButton || !_shell || !watched->isWidgetType()) {
        return false;
    }
    auto *widget = static_cast<QWidget *>(watched);
    return widget == _shell || _shell->isAncestorOf(widget);
}

void RouterView::sync()
{
    // Dismissing the dialogs on the way out of the shell resumes their callers, which may
    // navigate again; that navigation is shown once this one is done.
    if (_syncing) {
        _syncAgain = true;
        return;
    }
    _syncing = true;
    do {
        _syncAgain = false;
        showLocation();
    } while (_syncAgain);
    _syncing = false;
}

void RouterView::showLocation()
{
    const QString location = _context.router.location();
    const auto route = _context.router.routes().match(location);
    if (route && route->inShell) {
        showInShell();
    } else {
        showTopLevel(location);
    }
}

std::unique_ptr<QWidget> RouterView::buildPage(const QString &location)
{
    const auto route = _context.router.routes().match(location);
    auto page = route ? _context.router.routes().build(*route, _context) : buildNotFoundPage(location);
    holdContext(*page, _context);
    return page;
}

void RouterView::showTopLevel(const QString &location)
{
    dropShell();
    if (_topLevel && _topLevelLocation == location) {
        return;
    }
    if (_topLevel) {
        _stack->removeWidget(_topLevel);
        _topLevel->deleteLater();
    }
    _topLevel = buildPage(location).release();
    _topLevelLocation = location;
    _stack->addWidget(_topLevel);
    _stack->setCurrentWidget(_topLevel);
}

void RouterView::showInShell()
{
    if (_topLevel) {
        _stack->removeWidget(_topLevel);
        _topLevel->deleteLater();
        _topLevel = nullptr;
        _topLevelLocation.clear();
    }
    if (!_shell) {
        createShell();
    }
    _stack->setCurrentWidget(_shell);

    // Keep the pages that still stand at their place in the stack; rebuild from the first change.
    const QStringList &stack = _context.router.stack();
    size_t keep = 0;
    while (keep < _shellPages.size() && keep < static_cast<size_t>(stack.size())
           && _shellPages[keep].location == stack[static_cast<qsizetype>(keep)] && _shellPages[keep].widget) {
        ++keep;
    }
    while (_shellPages.size() > keep) {
        if (QWidget *widget = _shellPages.back().widget) {
            _shellPageStack->removeWidget(widget);
            widget->deleteLater();
        }
        _shellPages.pop_back();
    }
    for (auto index = static_cast<qsizetype>(keep); index < stack.size(); ++index) {
        QWidget *widget = buildPage(stack[index]).release();
        _shellPageStack->addWidget(widget);
        _shellPages.push_back({stack[index], widget});
        if (index > 0) {
            offerBack(*widget);
        }
    }
    for (QShortcut *shortcut : std::as_const(_backShortcuts)) {
        shortcut->setEnabled(_shellPages.size() > 1);  // on the bottom page the keys stay free
    }
    if (!_shellPages.empty()) {
        QWidget *top = _shellPages.back().widget;
        _shellPageStack->setCurrentWidget(top);
        // Escape and Alt+Left act where the keyboard focus is, so a pushed page takes it.
        if (_shellPages.size() > 1 && !top->isAncestorOf(QApplication::focusWidget())) {
            top->setFocus(Qt::OtherFocusReason);
        }
    }
    _shell->setLocation(_context.router.location());
}

void RouterView::offerBack(QWidget &page)
{
    auto *bar = page.findChild<ui::AppBar *>();
    if (bar == nullptr) {
        return;
    }
    bar->setBackButtonVisible(true);
    connect(bar, &ui::AppBar::backRequested, this, &RouterView::goBack);
}

void RouterView::createShell()
{
    _shell = new AppShell({_context.router.routes(), _navigation}, this);
    _shellPageHost = new QWidget;
    _shellPageStack = new QStackedLayout(_shellPageHost);
    _shell->setContent(_shellPageHost);
    connect(_shell, &AppShell::navigateRequested, &_context.router, &Router::go);
    // Only while the focus is inside the shell: a dialog holds the focus, so it takes Escape.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
        auto *shortcut = new QShortcut(keys, _shell);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &RouterView::goBack);
        _backShortcuts.append(shortcut);
    }
    _stack->addWidget(_shell);
    if (_onShellCreated) {
        _onShellCreated(*_shell);
    }
}

namespace {

// Neither a watcher nor a render pending since the last change runs below `scope` any more.
void stopScreenUpdatesIn(const QObject &scope)
{
    stopWatchersIn(scope);
    for (ui::RenderScheduler *scheduler : scope.findChildren<ui::RenderScheduler *>()) {
        scheduler->stop();
    }
}

}  // namespace

void RouterView::dropShell()
{
    if (!_shell) {
        return;
    }
    // Neither the shell's pages nor its dialogs hear of a change, or render one they heard of,
    // from here on: the change that sends the router out of the shell is often the profile closing.
    stopScreenUpdatesIn(*_shell);
    for (ui::ModalOverlay *overlay : ui::openOverlays(window())) {
        stopScreenUpdatesIn(*overlay);
    }
    // A dialog opened inside the unlocked profile must not stay over the lock screen, nor answer
    // for the profile once it is closed: each one ends as a dismissal before the page changes.
    ui::dismissOverlays(window());
    _shellPages.clear();
    _backShortcuts.clear();
    _stack->removeWidget(_shell);
    // Deleted on the next turn, not at once: the lock may come from a button inside the shell.
    // Its pages let go of their providers then, well before the session closes the database.
    _shell->hide();
    _shell->deleteLater();
    _shell = nullptr;
    _shellPageHost = nullptr;
    _shellPageStack = nullptr;
}

}  // namespace vorlek::app
