#include "app/session/operation_queue.h"
#include "shared/ui/guarded_flow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace vorlek::app {
namespace {

struct Wait {
    bool served = false;
    bool cancelled = false;
};

QCoro::Task<void> takeTurn(OperationQueue &queue, OperationQueue::Turn &held)
{
    held = co_await queue.enter();
}

QCoro::Task<void> waitForTurn(OperationQueue &queue, Wait &wait)
{
    try {
        const OperationQueue::Turn turn = co_await queue.enter();
        wait.served = true;
    } catch (const ui::FlowCancelled &) {
        wait.cancelled = true;
    }
}

// A waiter left suspended when its queue goes would never free its coroutines' frames.
TEST(OperationQueue, AWaiterGetsTheTurnOnceItIsLetGoAndIsCancelledWhenTheQueueGoesFirst)
{
    auto queue = std::make_unique<OperationQueue>();
    OperationQueue::Turn held;
    takeTurn(*queue, held);
    Wait next;
    waitForTurn(*queue, next);
    QCoreApplication::processEvents();
    EXPECT_FALSE(next.served);
    held = OperationQueue::Turn();
    EXPECT_TRUE(QTest::qWaitFor([&] { return next.served; }, 5000));

    takeTurn(*queue, held);
    Wait orphan;
    waitForTurn(*queue, orphan);
    queue.reset();
    EXPECT_TRUE(orphan.cancelled);
    EXPECT_FALSE(orphan.served);
}

}  // namespace
}  // namespace vorlek::app
