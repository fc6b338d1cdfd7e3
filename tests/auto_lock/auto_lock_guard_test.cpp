/*
 * Checks when an auto-lock guard locks: after idle time, on going to the background, and around
 * pauses. A harness gives the guard a text field, a window and callbacks that report the session
 * state and count the locks. Time comes from a fixed clock that the tests advance by hand, so
 * after moving it they call checkIdle or report a lifecycle change for the guard to act on. The
 * small coroutines run inside pauseWhile and do things that would lock, or start the away count,
 * outside a pause.
 */
#include "support/coro.h"

#include "app/auto_lock_guard.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorlek;
using namespace std::chrono_literals;

namespace {

const DateTime start = DateTime::parseIsoText(QStringLiteral("2024-05-10T12:00:00Z"));

// A guard around one text field in its own window, over a fixed clock. Its timers never fire
// on their own unless a test asks for a short away timer.
struct Harness {
    // The callbacks read the harness through this, so a change a test makes to unlocked reaches
    // the guard when it next asks. Inside the lambda, this->minutes is needed because a bare
    // minutes would name the constructor parameter, which is not captured.
    explicit Harness(int minutes, app::AutoLockTimings timings = {1h, 1h})
        : minutes(minutes),
          field(new QLineEdit),
          guard(new app::AutoLockGuard(field, pause,
                                       app::AutoLockSession{
                                           [this] { return unlocked; },
                                           [this] { return this->minutes; },
                                           [this] {
                                               // From here the guard is told the session is locked,
                                               // so a test that goes on after a lock sets unlocked
                                               // back to true first.
                                               unlocked = false;
                                               ++locks;
                                           },
                                       },
                                       timings, &window))
    {
    }

    // Moves the clock and nothing else: no timer fires and no check runs because of it.
    void advance(std::chrono::seconds by) { clock.advanceMicroseconds(std::chrono::microseconds(by).count()); }

    void showWindow()
    {
        window.show();
        // A failed ASSERT_TRUE returns from this method alone; the calling test is marked as
        // failed but continues.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Declaration order matters. The pause refers to the clock, and the guard, built last, needs
    // the pause and the window. Destruction runs backwards, so the window deletes the guard while
    // both the pause and the clock still exist.
    FixedClock clock{start};
    platform::AutoLockPause pause{clock};
    bool unlocked = true;
    int locks = 0;
    int minutes;
    QWidget window;
    QLineEdit *field;
    app::AutoLockGuard *guard;  // owned by the window
};

// With a limit of 5 minutes, both the idle check after 30 minutes and the trip to hidden and back
// are tried while the pause is running.
QCoro::Task<void> idleAndAwayWhilePaused(Harness *harness)
{
    harness->advance(30min);
    harness->guard->checkIdle();
    harness->guard->onLifecycleChanged(app::AppLifecycle::hidden);
    harness->guard->onLifecycleChanged(app::AppLifecycle::resumed);
    co_return;
}

QCoro::Task<void> hideWindow(QWidget *window)
{
    window->hide();
    co_return;
}

// Sends no resumed afterwards, so the guard still counts as hidden when the pause ends.
QCoro::Task<void> reportHidden(app::AutoLockGuard *guard)
{
    guard->onLifecycleChanged(app::AppLifecycle::hidden);
    co_return;
}

}  // namespace

TEST(AutoLockGuard, IdleLocksAfterTheChosenMinutesAndKeysRestartTheCount)
{
    Harness harness(5);
    harness.showWindow();
    harness.field->setFocus();

    // Ten seconds short of the limit of 5 minutes.
    harness.advance(4min + 50s);
    harness.guard->checkIdle();
    EXPECT_EQ(harness.locks, 0);

    QTest::keyClick(harness.field, Qt::Key_A);
    EXPECT_EQ(harness.field->text(), QStringLiteral("a")) << "the guard must not swallow keys";
    // Now 8:50 after the start but 4:00 after the key press, so a count that had not restarted
    // would lock here.
    harness.advance(4min);
    harness.guard->checkIdle();
    EXPECT_EQ(harness.locks, 0) << "the key press restarted the count";

    // Exactly 5:00 after the key press: reaching the limit is enough, it need not be passed.
    harness.advance(1min);
    harness.guard->checkIdle();
    EXPECT_EQ(harness.locks, 1);
}

TEST(AutoLockGuard, ClickCountsAsActivityButPointerMovementDoesNot)
{
    Harness harness(5);
    harness.showWindow();

    harness.advance(4min);
    QTest::mouseMove(harness.field);
    // Five minutes after the start but one minute after the pointer moved, so the lock shows that
    // the movement did not restart the count.
    harness.advance(1min);
    harness.guard->checkIdle();
    EXPECT_EQ(harness.locks, 1);

    harness.unlocked = true;
    // No check runs during these 10 minutes. The click then restarts the count, leaving 4 idle
    // minutes at the check instead of 14.
    harness.advance(10min);
    QTest::mouseClick(harness.field, Qt::LeftButton);
    harness.advance(4min);
    harness.guard->checkIdle();
    EXPECT_EQ(harness.locks, 1);
}

TEST(AutoLockGuard, IdlenessAndHidingLockByTheChosenMinutes)
{
    // With 0 the guard ignores idleness and locks as soon as it is hidden; with 5 it is the
    // reverse, as hiding merely starts an away count.
    const struct {
        int minutes;
        bool locksWhenIdle;
        bool locksWhenHidden;
    } cases[] = {
        {5, true, false},
        {0, false, true},
        {-1, false, false},
        // Only -1 means never; any other negative value is unknown and gets the 5 minutes.
        {-2, true, false},
        {-30, true, false},
    };
    for (const auto &item : cases) {
        Harness idle(item.minutes);
        idle.advance(30min);
        idle.guard->checkIdle();
        EXPECT_EQ(idle.locks, item.locksWhenIdle ? 1 : 0) << item.minutes;

        // A fresh harness, since the idle half may already have locked the first one.
        Harness hidden(item.minutes);
        hidden.guard->onLifecycleChanged(app::AppLifecycle::hidden);
        EXPECT_EQ(hidden.locks, item.locksWhenHidden ? 1 : 0) << item.minutes;
    }
}

TEST(AutoLockGuard, ComingBackBeforeTheIdleTimeDoesNotLockAndCountsAsActivity)
{
    Harness harness(5);

    harness.guard->onLifecycleChanged(app::AppLifecycle::hidden);
    harness.advance(4min);
    harness.guard->onLifecycleChanged(app::AppLifecycle::resumed);
    EXPECT_EQ(harness.locks, 0);
    EXPECT_EQ(harness.pause.lastActivity(), harness.clock.nowUtc());

    harness.guard->onLifecycleChanged(app::AppLifecycle::paused);
    // Five minutes away reach the limit exactly, and the lock comes without a call to checkIdle.
    harness.advance(5min);
    harness.guard->onLifecycleChanged(app::AppLifecycle::resumed);
    EXPECT_EQ(harness.locks, 1);
}

TEST(AutoLockGuard, AwayTimerLocksWhileTheWindowStaysHidden)
{
    // The second timing is the away timer, cut to 1 ms here. The window has to be shown first,
    // because hiding one that was never visible sends no hide event.
    Harness harness(5, {1h, 1ms});
    harness.showWindow();

    harness.window.hide();
    EXPECT_EQ(harness.locks, 0);
    // Waiting runs the event loop so that the timer can fire. The fixed clock is not advanced, so
    // the timer alone brings the lock.
    EXPECT_TRUE(QTest::qWaitFor([&harness] { return harness.locks == 1; }));
}

TEST(AutoLockGuard, NothingLocksDuringAPauseAndIdleCountsFromItsEnd)
{
    Harness harness(5);

    test::run(harness.guard->pauseWhile([&harness] { return idleAndAwayWhilePaused(&harness); }));
    EXPECT_EQ(harness.locks, 0);

    // 34 minutes after the start but 4 after the pause ended; the next minute reaches the limit
    // counted from that end.
    harness.advance(4min);
    harness.guard->checkIdle();
    EXPECT_EQ(harness.locks, 0);
    harness.advance(1min);
    harness.guard->checkIdle();
    EXPECT_EQ(harness.locks, 1);
}

TEST(AutoLockGuard, WindowHiddenDuringAPauseLocksWhenThePauseEnds)
{
    // At 0 minutes hiding would lock at once. The pause holds this back, and its end has to notice
    // that the window is still hidden.
    Harness harness(0);
    harness.showWindow();

    test::run(harness.guard->pauseWhile([&harness] { return hideWindow(&harness.window); }));

    EXPECT_EQ(harness.locks, 1);
}

TEST(AutoLockGuard, WindowHiddenDuringAPauseStartsTheAwayCountWhenThePauseEnds)
{
    Harness harness(5);

    test::run(harness.guard->pauseWhile([&harness] { return reportHidden(harness.guard); }));
    EXPECT_EQ(harness.locks, 0);

    // The 5 minutes run from the end of the pause, and the return is what brings the lock.
    harness.advance(5min);
    harness.guard->onLifecycleChanged(app::AppLifecycle::resumed);
    EXPECT_EQ(harness.locks, 1);
}
