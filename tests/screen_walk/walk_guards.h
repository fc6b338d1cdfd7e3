#pragma once
// What watches the walk besides its own checks: where it is, the Qt warnings, the event loop's
// turns and the layouts' passes.

#include <QObject>
#include <QtGlobal>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vorlek::walk {

// How many times longer a turn of the event loop, and a screen's coming to rest, may take in this
// build than in the ordinary one. Under AddressSanitizer every memory access is checked, and the
// large profile's heaviest turns (its unlock) run several times slower. Under Wine the Windows
// entries set VORLEK_WALK_SLOWDOWN (scripts/windows-build.sh): the same turns there take up to
// about ten times their Linux time. The ordinary build keeps the limits as given.
#if defined(__SANITIZE_ADDRESS__)
#define VORLEK_WALK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLEK_WALK_UNDER_ASAN 1
#endif
#endif
#ifdef VORLEK_WALK_UNDER_ASAN
inline constexpr int sanitizerSlowdown = 5;
#else
inline constexpr int sanitizerSlowdown = 1;
#endif

inline int slowdown()
{
    bool ok = false;
    const int declared = qEnvironmentVariableIntValue("VORLEK_WALK_SLOWDOWN", &ok);
    return sanitizerSlowdown * (ok && declared > 1 ? declared : 1);
}

// Where the walk is: the profile, the screen and the step, with the seed that replays it. Read
// by the watchdog's thread, so behind a lock.
class Trail {
public:
    explicit Trail(quint64 seed) : _seed(seed) {}

    void setScreen(const QString &screen);
    void setStep(const QString &step);
    QString text() const;
    quint64 seed() const { return _seed; }

private:
    const quint64 _seed;
    mutable std::mutex _mutex;
    QString _screen;
    QString _step;
};

// Turns every Qt warning, critical or fatal message into a fault of the step that printed it,
// but those of the short list of known ones. One at a time; messages of other threads included.
class WarningTrap {
public:
    explicit WarningTrap(const Trail &trail);
    ~WarningTrap();
    WarningTrap(const WarningTrap &) = delete;
    WarningTrap &operator=(const WarningTrap &) = delete;

    // The faults since the last call, each with the step it came in.
    QStringList take();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);
    static WarningTrap *&current();

    const Trail &_trail;
    QtMessageHandler _previous;
    std::mutex _mutex;
    QStringList _faults;
};

// A heartbeat on the UI thread and a thread that watches it: a turn of the event loop longer
// than `turnLimit` is a stall of the step it happened in; one longer than `hangLimit` aborts the
// run, naming the step, since the walk could never report it otherwise. Both limits are
// stretched by `slowdown()`.
class Watchdog {
public:
    Watchdog(const Trail &trail, std::chrono::milliseconds turnLimit, std::chrono::seconds hangLimit);
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // The stalls since the last call.
    QStringList take();

private:
    void watch();
    static qint64 nowMs();

    const Trail &_trail;
    const std::chrono::milliseconds _turnLimit;
    const std::chrono::seconds _hangLimit;
    QTimer _beat;
    std::atomic<qint64> _lastBeat;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    QStringList _stalls;
    std::thread _thread;
};

// Counts the layout work (layout requests, resizes) the application delivers, so the walk can
// wait until a screen is at rest and tell a layout that never settles.
class LayoutActivity : public QObject {
public:
    LayoutActivity();
    ~LayoutActivity() override;

    // Turns the loop until a few turns in a row pass without layout work; false when that has
    // not happened after `passes` turns (stretched by `slowdown()`).
    bool settle(int passes = 400);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int _work = 0;
};

}  // namespace vorlek::walk
