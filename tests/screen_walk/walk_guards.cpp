/*
 * Collects what goes wrong around the walk's steps: Qt messages, long turns of the event loop and
 * layouts that do not rest. The walk keeps the trail up to date, and the trap and the watchdog put
 * its text into each fault at the moment they record it. Both may do so from other threads, so the
 * lists and the trail each have a mutex, and `take` hands a list over and empties it in one locked
 * step.
 */
#include "walk_guards.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace vorlek::walk {

void Trail::setScreen(const QString &screen)
{
    const std::lock_guard lock(_mutex);
    _screen = screen;
    // The old step belongs to the previous screen; kept, it would mislabel a fault that comes
    // before the next setStep.
    _step.clear();
}

void Trail::setStep(const QString &step)
{
    // Read once, at the first call; setting the variable later has no effect.
    static const bool traced = qEnvironmentVariableIsSet("VORLEK_WALK_TRACE");
    const std::lock_guard lock(_mutex);
    _step = step;
    if (traced) {
        std::fprintf(stdout, "screen walk: %s, %s\n", qPrintable(_screen), qPrintable(_step));
        // Flushed at once so that the line is out even if the watchdog aborts during this step.
        std::fflush(stdout);
    }
}

QString Trail::text() const
{
    const std::lock_guard lock(_mutex);
    return QStringLiteral("%1, %2 (VORLEK_WALK_SEED=%3)").arg(_screen, _step).arg(_seed);
}

namespace {

// Warnings Qt prints for reasons outside the application, each with why it is harmless.
bool isKnownWarning(const QString &message)
{
    static const QStringList known{
        // The offscreen platform has no window manager to activate windows or move focus
        // between them; a real one does not warn.
        QStringLiteral("This plugin does not support"),
    };
    return std::any_of(known.begin(), known.end(), [&](const QString &text) { return message.contains(text); });
}

}  // namespace

// The handler is installed before `current()` is set, so `handle` has to cope with a null trap in
// between.
WarningTrap::WarningTrap(const Trail &trail) : _trail(trail), _previous(qInstallMessageHandler(&WarningTrap::handle))
{
    current() = this;
}

WarningTrap::~WarningTrap()
{
    qInstallMessageHandler(_previous);
    current() = nullptr;
}

WarningTrap *&WarningTrap::current()
{
    // Qt's message handler is a plain function pointer with no room for an object, so the trap is
    // reached through this static.
    static WarningTrap *trap = nullptr;
    return trap;
}

QStringList WarningTrap::take()
{
    const std::lock_guard lock(_mutex);
    return std::exchange(_faults, {});
}

void WarningTrap::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    WarningTrap *trap = current();
    if (trap == nullptr) {
        return;
    }
    // Passed on before any filtering, so the usual output still shows everything, known warnings
    // included.
    if (trap->_previous != nullptr) {
        trap->_previous(type, context, message);
    }
    if (type == QtDebugMsg || type == QtInfoMsg || isKnownWarning(message)) {
        return;
    }
    const std::lock_guard lock(trap->_mutex);
    trap->_faults.append(QStringLiteral("Qt warning at %1: %2").arg(trap->_trail.text(), message));
}

Watchdog::Watchdog(const Trail &trail, std::chrono::milliseconds turnLimit, std::chrono::seconds hangLimit)
    : _trail(trail), _turnLimit(turnLimit * slowdown()), _hangLimit(hangLimit * slowdown()),
      _lastBeat(nowMs())
{
    _beat.setInterval(20);
    QObject::connect(&_beat, &QTimer::timeout, [this] { _lastBeat = nowMs(); });
    _beat.start();
    // Started last, when the members `watch` reads are ready. `_lastBeat` already holds the
    // current time, so the first gap is not measured from zero.
    _thread = std::thread([this] { watch(); });
}

Watchdog::~Watchdog()
{
    {
        // The block ends the lock before the join: `watch` needs the mutex to wake and see the
        // flag, and joining while holding it would deadlock.
        const std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

qint64 Watchdog::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QStringList Watchdog::take()
{
    const std::lock_guard lock(_mutex);
    return std::exchange(_stalls, {});
}

void Watchdog::watch()
{
    bool stalled = false;
    std::unique_lock lock(_mutex);
    // The wait returns false at each 50 ms timeout, which runs one check, and true once stopping.
    // The mutex is released only while waiting, so the list is guarded during the check.
    while (!_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return _stopping; })) {
        const qint64 gap = nowMs() - _lastBeat;
        if (gap > std::chrono::duration_cast<std::chrono::milliseconds>(_hangLimit).count()) {
            std::fprintf(stderr, "screen walk: the event loop has not turned for %lld ms at %s\n",
                         static_cast<long long>(gap), qPrintable(_trail.text()));
            std::abort();
        }
        // One long turn gives one stall: with a limit of 200 ms, gaps of 210, 260 and 310 add a
        // single entry, and a gap back within the limit arms it again.
        if (gap > _turnLimit.count() && !stalled) {
            stalled = true;
            _stalls.append(QStringLiteral("one turn of the event loop took over %1 ms at %2")
                               .arg(_turnLimit.count())
                               .arg(_trail.text()));
        } else if (gap <= _turnLimit.count()) {
            stalled = false;
        }
    }
}

LayoutActivity::LayoutActivity()
{
    QCoreApplication::instance()->installEventFilter(this);
}

LayoutActivity::~LayoutActivity()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool LayoutActivity::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
        ++_work;
    }
    // False lets the event go on to its receiver; the filter only counts.
    return false;
}

bool LayoutActivity::settle(int passes)
{
    int quiet = 0;
    const int bound = passes * slowdown();
    for (int pass = 0; pass < bound; ++pass) {
        _work = 0;
        QTest::qWait(5);
        // Work in a pass starts the count over: passes with 0, 0, 4, 0, 0, 0 events settle at the
        // sixth.
        quiet = _work == 0 ? quiet + 1 : 0;
        if (quiet >= 3) {
            return true;
        }
    }
    return false;
}

}  // namespace vorlek::walk
