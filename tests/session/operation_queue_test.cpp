/*
 * Tests how turns pass from a holder to those waiting, and how cancelling ends the wait. The
 * helper coroutines run up to their first suspension when called and write what happened into the
 * test's own variables, which therefore must outlive them.
 */
#include "app/session/operation_queue.h"
#include "shared/ui/guarded_flow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

namespace vorlek::app {
namespace {

enum class Outcome { waiting, served, cancelled };

QCoro::Task<void> takeTurn(OperationQueue &queue, OperationQueue::Turn &held)
{
    held = co_await queue.enter();
}

QCoro::Task<void> waitForTurn(OperationQueue &queue, Outcome &outcome)
{
    try {
        // The turn is dropped when the try block ends, so a served waiter frees the queue again,
        // which is what lets `isIdle` hold afterwards.
        const OperationQueue::Turn turn = co_await queue.enter();
        outcome = Outcome::served;
    } catch (const ui::FlowCancelled &) {
        outcome = Outcome::cancelled;
    }
}

TEST(OperationQueue, AWaiterGetsTheTurnOnceTheHolderLetsGo)
{
    OperationQueue queue;
    OperationQueue::Turn held;
    takeTurn(queue, held);
    Outcome next = Outcome::waiting;
    waitForTurn(queue, next);
    QCoreApplication::processEvents();
    EXPECT_EQ(next, Outcome::waiting);
    // Assigning an empty turn destroys the held one and so releases it.
    held = OperationQueue::Turn();
    EXPECT_TRUE(QTest::qWaitFor([&] { return next == Outcome::served; }, 5000));
    EXPECT_TRUE(queue.isIdle());
}

// A waiter left suspended would never free its frames; one whose turn came with the cancel
// must not start either.
TEST(OperationQueue, CancellingEndsEveryWaiterAtOnceAndRefusesNewOnes)
{
    OperationQueue queue;
    OperationQueue::Turn held;
    takeTurn(queue, held);
    Outcome first = Outcome::waiting;
    Outcome second = Outcome::waiting;
    waitForTurn(queue, first);
    waitForTurn(queue, second);
    // The release and the cancel come with no event loop turn between them, so the first waiter
    // has not yet run with its turn.
    held = OperationQueue::Turn();
    queue.cancelWaiting();
    // Checked without processing events: the waiters must have ended inside cancelWaiting itself.
    EXPECT_EQ(first, Outcome::cancelled);
    EXPECT_EQ(second, Outcome::cancelled);

    Outcome later = Outcome::waiting;
    waitForTurn(queue, later);
    EXPECT_EQ(later, Outcome::cancelled);
}

}  // namespace
}  // namespace vorlek::app
