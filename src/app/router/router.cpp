/*
 * Keeps the stack of locations and sends each change through `settle`, which asks the redirect
 * about the top entry, stores the outcome and signals it. The stack must not be empty when it gets
 * there.
 */
#include "app/router/router.h"

#include <utility>

namespace vorlek::app {

Router::Router(RouteTable routes, std::function<SessionStatus()> readStatus, QObject *parent)
    : QObject(parent), _routes(std::move(routes)), _readStatus(std::move(readStatus)),
      _stack{QString::fromLatin1(initialLocation)}
{
    // The initial location passes the redirect as well, so the first page already suits the
    // session's status.
    settle(_stack);
}

void Router::go(const QString &location)
{
    settle({location});
}

void Router::push(const QString &location)
{
    QStringList stack = _stack;
    stack.append(location);
    settle(std::move(stack));
}

void Router::pop()
{
    if (!canPop()) {
        return;
    }
    QStringList stack = _stack;
    stack.removeLast();
    settle(std::move(stack));
}

void Router::refresh()
{
    settle(_stack);
}

void Router::settle(QStringList stack)
{
    // A redirect always lands on a page of its own, so it replaces the whole stack.
    if (const auto target = redirectFor(_readStatus(), stack.constLast())) {
        stack = QStringList{*target};
    }
    // An unchanged stack stays silent, so a `refresh` without effect makes no view update.
    if (stack == _stack && !_stack.isEmpty()) {
        return;
    }
    _stack = std::move(stack);
    emit locationChanged();
}

}  // namespace vorlek::app
