#pragma once

#include "app/router/routes.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace vorlek::app {

// The navigation state: a stack of locations whose bottom is the page reached with `go` and
// whose upper entries are detail pages pushed inside the shell. Every navigation, and every
// `refresh` after a change of the session's status, passes through the redirect. It holds the
// route table the features registered, which the view and the shell read.
class Router final : public QObject {
    Q_OBJECT
public:
    Router(RouteTable routes, std::function<SessionStatus()> readStatus, QObject *parent = nullptr);

    const RouteTable &routes() const { return _routes; }

    const QString &location() const { return _stack.constLast(); }
    const QStringList &stack() const { return _stack; }

    // Replaces what is shown, stack included.
    void go(const QString &location);
    // Keeps the current page below the new one, so that going back returns to it.
    void push(const QString &location);
    bool canPop() const { return _stack.size() > 1; }
    void pop();

    // Runs the redirect again (the session's status changed).
    void refresh();

signals:
    void locationChanged();

private:
    void settle(QStringList stack);

    RouteTable _routes;
    std::function<SessionStatus()> _readStatus;
    QStringList _stack;
};

}  // namespace vorlek::app
