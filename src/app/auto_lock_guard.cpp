/*
 * Watches the application's events and the clock to decide when the open profile must lock. An
 * event filter turns input into activity stamps, and the host window's show, hide and state events
 * into lifecycle changes. A repeating timer compares the last activity with the profile's minutes;
 * once an absence is being counted it stands back for a single-shot timer, and the return checks
 * the absence again. An active pause holds off the idle check and keeps a new absence from being
 * counted.
 */
#include "app/auto_lock_guard.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace vorlek::app {

namespace {

constexpr int defaultMinutes = 5;
constexpr int neverMinutes = -1;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

bool isWindowVisibilityEvent(QEvent::Type type)
{
    return type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowStateChange;
}

}  // namespace

AutoLockGuard::AutoLockGuard(QWidget *child, platform::AutoLockPause &pause, AutoLockSession session, AutoLockTimings timings,
                             QWidget *parent)
    : QWidget(parent), _pause(pause), _session(std::move(session)), _timings(timings)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child != nullptr) {
        layout->addWidget(child);
    }
    // Input reaches the guard through the application's filter, which never consumes it.
    qApp->installEventFilter(this);
    _awayTimer.setSingleShot(true);
    connect(&_awayTimer, &QTimer::timeout, this, &AutoLockGuard::lock);
    connect(&_idleTimer, &QTimer::timeout, this, &AutoLockGuard::checkIdle);
    connect(&_pause, &platform::AutoLockPause::pausesEnded, this, &AutoLockGuard::onPausesEnded);
    _idleTimer.start(_timings.idleCheckInterval);
}

AutoLockGuard::~AutoLockGuard()
{
    qApp->removeEventFilter(this);
}

bool AutoLockGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (isUserInput(event->type())) {
        _pause.noteActivity();
    } else if (isWindowVisibilityEvent(event->type())) {
        noteWindowEvent(watched);
    }
    return false;
}

void AutoLockGuard::noteWindowEvent(const QObject *watched)
{
    const QWidget *host = window();
    // The application's filter also reports events of inner widgets and other windows; only the
    // guard's own window counts.
    if (watched != host) {
        return;
    }
    const bool hidden = host->isHidden() || host->isMinimized();
    if (hidden != _windowHidden) {
        onLifecycleChanged(hidden ? AppLifecycle::hidden : AppLifecycle::resumed);
    }
}

void AutoLockGuard::onLifecycleChanged(AppLifecycle state)
{
    switch (state) {
    case AppLifecycle::hidden:
    case AppLifecycle::paused:
        // Set even when onHidden then ignores the change because of a pause: onPausesEnded relies
        // on it.
        _windowHidden = true;
        onHidden();
        break;
    case AppLifecycle::resumed:
        _windowHidden = false;
        onResumed();
        break;
    case AppLifecycle::inactive:
    case AppLifecycle::detached:
        break;
    }
}

void AutoLockGuard::onHidden()
{
    // An absence already being counted keeps its first stamp.
    if (_leftAt || !isUnlocked() || _pause.pauses() > 0) {
        return;
    }
    const int minutes = lockMinutes();
    if (minutes == neverMinutes) {
        return;
    }
    if (minutes == 0) {
        lock();
        return;
    }
    // After a pause this is the moment the pause ended, not the moment of hiding: hidden at 10:00
    // and released at 10:03 with 5 minutes, the lock comes at 10:08.
    _leftAt = _pause.now();
    _awayTimer.start(_timings.awayTimerMinute * minutes);
}

void AutoLockGuard::onResumed()
{
    _awayTimer.stop();
    // Emptied here so that checkIdle, which does nothing while a stamp is set, works again.
    const std::optional<DateTime> leftAt = std::exchange(_leftAt, std::nullopt);
    _pause.noteActivity();
    const int minutes = lockMinutes();
    // Compared by stamps as well, since the timer may be late, for instance after the computer
    // slept.
    if (leftAt && minutes >= 0 && hasLasted(*leftAt, _pause.now(), minutes)) {
        lock();
    }
}

// A window hidden during a system prompt was ignored then; once the prompt is gone the
// hidden rule must apply, or a "lock when hidden" profile would stay open while hidden.
void AutoLockGuard::onPausesEnded()
{
    if (_windowHidden) {
        onHidden();
    }
}

void AutoLockGuard::checkIdle()
{
    const int minutes = lockMinutes();
    if (!isUnlocked() || minutes <= 0 || _pause.pauses() > 0 || _leftAt) {
        return;
    }
    if (hasLasted(_pause.lastActivity(), _pause.now(), minutes)) {
        lock();
    }
}

void AutoLockGuard::lock()
{
    // Timer and stamp are cleared before the callback, even when nothing is open, so no later
    // timeout repeats the lock.
    _awayTimer.stop();
    _leftAt.reset();
    if (isUnlocked() && _session.lock) {
        _session.lock();
    }
}

// Only -1 means never; any other negative value has no meaning and gets the default.
int AutoLockGuard::lockMinutes() const
{
    const int minutes = _session.minutes ? _session.minutes() : defaultMinutes;
    return minutes < neverMinutes ? defaultMinutes : minutes;
}

bool AutoLockGuard::isUnlocked() const
{
    return _session.isUnlocked && _session.isUnlocked();
}

bool AutoLockGuard::hasLasted(const DateTime &since, const DateTime &now, int minutes)
{
    constexpr qint64 microsecondsPerMinute = 60LL * 1000 * 1000;
    // The limit itself counts: with 5 minutes, 300,000,000 microseconds are enough. A clock set
    // back gives a negative difference and no lock.
    return now.microsecondsSinceEpoch() - since.microsecondsSinceEpoch() >= microsecondsPerMinute * minutes;
}

}  // namespace vorlek::app
