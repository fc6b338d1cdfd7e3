#include "support/coro.h"

#include "platform/auto_lock_pause.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

using namespace vorlek;

namespace {

const QDateTime start = QDateTime::fromString(QStringLiteral("2024-05-10T12:00:00Z"), Qt::ISODate);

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
    co_return co_await pause->pauseWhile([pause, observed] { return innerAction(pause, observed); });
}

QCoro::Task<void> failingAction()
{
    throw std::runtime_error("dialog failed");
    co_return;
}

// test::run never returns from a task that fails, so the failure is caught inside a task.
QCoro::Task<QString> failureOf(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
    co_return QString();
}

}  // namespace

TEST(AutoLockPause, NestedPausesCountWhileRunningAndEndAsActivity)
{
    QDateTime now = start;
    platform::AutoLockPause pause([&now] { return now; });
    Observed observed;
    now = start.addSecs(90);

    const int result = test::run(pause.pauseWhile([&pause, &observed] { return outerAction(&pause, &observed); }));

    EXPECT_EQ(result, 7);
    EXPECT_EQ(observed.outer, 1);
    EXPECT_EQ(observed.inner, 2);
    EXPECT_EQ(pause.pauses(), 0);
    EXPECT_EQ(pause.lastActivity(), now);
}

TEST(AutoLockPause, FailingActionEndsThePauseAndRaisesItsError)
{
    QDateTime now = start;
    platform::AutoLockPause pause([&now] { return now; });
    int endedSignals = 0;
    QObject::connect(&pause, &platform::AutoLockPause::pausesEnded, [&endedSignals] { ++endedSignals; });
    now = start.addSecs(30);

    EXPECT_EQ(test::run(failureOf(pause.pauseWhile([] { return failingAction(); }))), QStringLiteral("dialog failed"));

    EXPECT_EQ(pause.pauses(), 0);
    EXPECT_EQ(pause.lastActivity(), now);
    EXPECT_EQ(endedSignals, 1);
}
