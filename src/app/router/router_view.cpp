#include "app/router/router_view.h"

#include <QStackedLayout>

#include <utility>

namespace vorlek::app {

RouterView::RouterView(AppContext &context, LockPageBuilder lockPage, ShellHook onShellCreated, QWidget *parent)
    : QWidget(parent), _context(context), _lockPage(std::move(lockPage)), _onShellCreated(std::move(onShellCreated)),
      _stack(new QStackedLayout(this))
{
    connect(&_context.router, &Router::locationChanged, this, &RouterView::sync);
    sync();
}

QWidget *RouterView::currentPage() const
{
    if (_shell) {
        return _shellPages.empty() ? nullptr : _shellPages.back().widget.data();
    }
    return _topLevel.data();
}

void RouterView::sync()
{
    const QString location = _context.router.location();
    const auto route = matchLocation(location);
    if (route && route->inShell) {
        showInShell();
    } else {
        showTopLevel(location, route);
    }
}

void RouterView::showTopLevel(const QString &location, const std::optional<RouteMatch> &route)
{
    dropShell();
    if (_topLevel && _topLevelLocation == location) {
        return;
    }
    if (_topLevel) {
        _stack->removeWidget(_topLevel);
        _topLevel->deleteLater();
    }
    auto page = route ? buildPage(*route, _context, _lockPage) : buildNotFoundPage(location);
    _topLevel = page.release();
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
        _shell = new AppShell(this);
        _shellPageHost = new QWidget;
        _shellPageStack = new QStackedLayout(_shellPageHost);
        _shell->setContent(_shellPageHost);
        connect(_shell, &AppShell::navigateRequested, &_context.router, &Router::go);
        _stack->addWidget(_shell);
        if (_onShellCreated) {
            _onShellCreated(*_shell);
        }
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
        const auto route = matchLocation(stack[index]);
        auto page = route ? buildPage(*route, _context, _lockPage) : buildNotFoundPage(stack[index]);
        QWidget *widget = page.release();
        _shellPageStack->addWidget(widget);
        _shellPages.push_back({stack[index], widget});
    }
    if (!_shellPages.empty()) {
        _shellPageStack->setCurrentWidget(_shellPages.back().widget);
    }
    _shell->setLocation(_context.router.location());
}

void RouterView::dropShell()
{
    if (!_shell) {
        return;
    }
    _shellPages.clear();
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
