/*
 * Checks the pause counter that holds auto-lock back while an action runs. Actions passed to
 * pauseWhile record the count from inside, and the tests then check that it is back to zero, that
 * the end was marked as activity, and that the action's result or error reached the caller.
 */
#include "support/coro.h"

#include "platform/auto_lock_pause.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

using namespace vorlek;

namespace {

const DateTime start = DateTime::parseIsoText(QStringLiteral("2024-05-10T12:00:00Z"));
constexpr qint64 microsecondsPerSecond = 1000 * 1000;

// Starts at -1, a count no pause can report, so an action that never ran is told apart from one
// that saw 0.
struct Observed {
    int outer = -1;
    int inner = -1;
};

QCoro::Task<int> innerAction(platform::AutoLockPause *pause, Observed *observed)
{
    observed->inner = pause->pauses();
    co_return 7;
}

QCoro::Task<int> outerAction(platform::AutoLockPause *pause, Observed *observed)
{
    observed->outer = pause->pauses();
    // The outer pause is still open while this one runs, so the inner action sees 2. The pointers
    // go on as parameters, which a coroutine copies into its frame, so the inner action does not
    // depend on the lambda's captures.
    co_return co_await pause->pauseWhile([pause, observed] { return innerAction(pause, observed); });
}

QCoro::Task<void> failingAction()
{
    throw std::runtime_error("dialog failed");
    // Never reached, but it makes this function a coroutine. Without it the throw would leave the
    // call itself, before there was a task to carry the error.
    co_return;
}

// test::run never returns from a task that fails, so the failure is caught inside a task.
QCoro::Task<QString> failureOf(QCoro::Task<void> task)
{
    try {
        // The stored exception is raised again here, and the task has to be moved because it
        // cannot be copied.
        co_await std::move(task);
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
    co_return QString();
}

}  // namespace

TEST(AutoLockPause, NestedPausesCountWhileRunningAndEndAsActivity)
{
    FixedClock clock(start);
    platform::AutoLockPause pause(clock);
    Observed observed;
    // Moves the clock off its start, so that an activity time left at the start would fail the
    // last check.
    clock.advanceMicroseconds(90 * microsecondsPerSecond);

    const int result = test::run(pause.pauseWhile([&pause, &observed] { return outerAction(&pause, &observed); }));

    EXPECT_EQ(result, 7);
    EXPECT_EQ(observed.outer, 1);
    EXPECT_EQ(observed.inner, 2);
    EXPECT_EQ(pause.pauses(), 0);
    EXPECT_EQ(pause.lastActivity(), clock.nowUtc());
}

TEST(AutoLockPause, FailingActionEndsThePauseAndRaisesItsError)
{
    FixedClock clock(start);
    platform::AutoLockPause pause(clock);
    int endedSignals = 0;
    QObject::connect(&pause, &platform::AutoLockPause::pausesEnded, [&endedSignals] { ++endedSignals; });
    clock.advanceMicroseconds(30 * microsecondsPerSecond);

    EXPECT_EQ(test::run(failureOf(pause.pauseWhile([] { return failingAction(); }))), QStringLiteral("dialog failed"));

    EXPECT_EQ(pause.pauses(), 0);
    EXPECT_EQ(pause.lastActivity(), clock.nowUtc());
    EXPECT_EQ(endedSignals, 1);
}
