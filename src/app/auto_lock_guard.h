#pragma once

#include "platform/auto_lock_pause.h"

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace vorlek::app {

// What the guard needs of the session: whether a profile is open, the profile's
// `auto_lock_minutes` (5 while no preferences are read) and the lock itself.
struct AutoLockSession {
    std::function<bool()> isUnlocked;
    std::function<int()> minutes;
    std::function<void()> lock;
};

// Lengths of the guard's timers; tests shorten them. Idle and away times are always measured
// on the clock's stamps: the timers only decide when to look.
struct AutoLockTimings {
    std::chrono::milliseconds idleCheckInterval = std::chrono::seconds(20);
    std::chrono::milliseconds awayTimerMinute = std::chrono::minutes(1);
};

enum class AppLifecycle { resumed, inactive, hidden, paused, detached };

// Wraps the whole interface and locks the open profile after its idle time without input, or
// when the window is hidden, as the profile chose: a positive number of minutes locks after
// that long idle or hidden, 0 locks as soon as the window is hidden, -1 never locks (other
// negative values count as the default 5). Nothing locks while a system prompt runs inside
// `pauseWhile`.
class AutoLockGuard final : public QWidget {
    Q_OBJECT

public:
    AutoLockGuard(QWidget *child, platform::AutoLockPause &pause, AutoLockSession session, AutoLockTimings timings = {},
                  QWidget *parent = nullptr);
    ~AutoLockGuard() override;

    template<typename Action>
    auto pauseWhile(Action action) -> decltype(action())
    {
        return _pause.pauseWhile(std::move(action));
    }

    // The window's lifecycle as the guard reads it from the window's own events.
    void onLifecycleChanged(AppLifecycle state);
    void checkIdle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void noteWindowEvent(const QObject *watched);
    void onHidden();
    void onResumed();
    void onPausesEnded();
    void lock();
    int lockMinutes() const;
    bool isUnlocked() const;
    static bool hasLasted(const DateTime &since, const DateTime &now, int minutes);

    platform::AutoLockPause &_pause;
    AutoLockSession _session;
    AutoLockTimings _timings;
    QTimer _idleTimer;
    QTimer _awayTimer;
    std::optional<DateTime> _leftAt;
    bool _windowHidden = false;
};

}  // namespace vorlek::app
