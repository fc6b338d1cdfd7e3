#pragma once

#include "core/clock.h"

#include <QCoroTask>
#include <QObject>

#include <utility>

namespace vorlek::platform {

// The whole run's record of user presence for the auto-lock: the time of the last activity and
// the number of system prompts (Windows Hello, file dialogs, the browser sign-in) running now.
// While any prompt runs the user is away from the window on purpose, so nothing may lock.
class AutoLockPause : public QObject {
    Q_OBJECT

public:
    explicit AutoLockPause(const Clock &clock, QObject *parent = nullptr);

    // Runs the task made by `action` with the auto-lock suspended and gives its result, or
    // raises its error again; the pause ends either way. Pauses nest.
    template<typename Action>
    auto pauseWhile(Action action) -> decltype(action());

    int pauses() const { return _pauses; }
    DateTime lastActivity() const { return _lastActivity; }
    DateTime now() const { return _clock.nowUtc(); }
    void noteActivity();

signals:
    // The last running pause has ended.
    void pausesEnded();

private:
    class Scope;

    void begin();
    void end();

    const Clock &_clock;
    DateTime _lastActivity;
    int _pauses = 0;
};

class AutoLockPause::Scope {
public:
    explicit Scope(AutoLockPause &pause) : _pause(pause) { _pause.begin(); }
    ~Scope() { _pause.end(); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    AutoLockPause &_pause;
};

template<typename Action>
auto AutoLockPause::pauseWhile(Action action) -> decltype(action())
{
    // The action is started only once the count is raised, so it is never seen unpaused.
    const Scope scope(*this);
    co_return co_await action();
}

}  // namespace vorlek::platform
