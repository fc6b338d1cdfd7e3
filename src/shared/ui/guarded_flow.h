#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace vorlek::ui {

// The one line shown for an error that carries no text meant for the user.
QString genericFailureMessage();

// The pt-BR text of an error for the user: the message of any of our errors as it stands (those
// are written for the user), the generic line for anything else. The developer's account (an
// error's detail, a library's text) goes to the debug output, never to the screen: no English,
// no SQL.
QString userMessage(const std::exception_ptr &error);

// Raised by `FlowGuard::check` when the page or form of a flow is gone; `runGuarded` ends the
// flow quietly on it.
class FlowCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "the owner of the flow is gone"; }
};

// What a detached flow consults after every await: whether its page or form still exists.
class FlowGuard {
public:
    explicit FlowGuard(QObject *owner) : _owner(owner) {}

    bool alive() const { return !_owner.isNull(); }
    // Raises `FlowCancelled` when the owner is gone.
    void check() const;
    QObject *owner() const { return _owner.data(); }

private:
    QPointer<QObject> _owner;
};

using FlowErrorSink = std::function<void(const QString &text)>;
using FlowMaker = std::function<QCoro::Task<void>(FlowGuard guard)>;

// Starts the flow that `makeFlow` makes, with a guard on `owner`, without awaiting it. Its error
// becomes `userMessage` and reaches `onError`, but only while the owner still exists. `makeFlow`
// is called at once; make it call a coroutine function that takes its arguments by value.
void runGuarded(QObject *owner, const FlowMaker &makeFlow, FlowErrorSink onError);

// The same for a page: the error text is the bottom message of the page's window.
void runGuarded(QWidget *page, const FlowMaker &makeFlow);

// The same flow for a caller that awaits its end, such as a handler the PIN pad waits for before
// it clears its digits: it ends quietly when the owner goes and never raises.
QCoro::Task<void> awaitGuarded(QObject *owner, FlowMaker makeFlow, FlowErrorSink onError);

}  // namespace vorlek::ui
