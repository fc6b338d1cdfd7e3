/*
 * Throws from places where no caller can catch, such as timer slots, a button handler and a
 * coroutine resumed by the event loop, and checks that the error is written to the debug output
 * while the program keeps running. Each test starts its capture first, provokes the failure, lets
 * the loop run and then searches the captured lines.
 */
#include "support/debug_output.h"

#include "shared/ui/detached_task.h"
#include "engine/uncaught_errors.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace vorlek;
using namespace std::chrono_literals;

namespace {

const QString locked = QStringLiteral("O banco está bloqueado.");

// The wait comes first so that the exception is raised when the event loop resumes the coroutine,
// long after the call that started it has returned.
QCoro::Task<void> failAfterAWait()
{
    co_await QCoro::sleepFor(1ms);
    throw std::runtime_error("falha depois de esperar");
}

}  // namespace

TEST(UncaughtErrors, ErrorsEscapingEventHandlersAreReportedAndTheLoopGoesOn)
{
    // The catching depends on the kind of application object the test program creates, so the test
    // stops here if it is another one.
    ASSERT_NE(dynamic_cast<engine::GuardedApplication *>(QCoreApplication::instance()), nullptr);
    test::DebugOutput output;

    // A timer's slot, as a page's watcher rebuilding after a lock.
    bool laterRan = false;
    QTimer::singleShot(0, [] { throw std::runtime_error(locked.toStdString()); });
    // This second timer is the proof that the loop survived the first one's exception.
    QTimer::singleShot(0, [&laterRan] { laterRan = true; });
    QTest::qWait(20);
    EXPECT_TRUE(laterRan);
    EXPECT_TRUE(output.contains(locked)) << output.lines().join(QLatin1Char('\n')).toStdString();

    // A button whose handler fails stays usable, and so does the screen around it.
    QPushButton button(QStringLiteral("Salvar"));
    button.show();
    int clicks = 0;
    // Only the first click throws; the second gets through and brings the count to 2.
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        if (++clicks == 1) {
            throw std::logic_error("primeiro clique");
        }
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(output.contains(QStringLiteral("primeiro clique")));
    // The handler runs during the mouse release, so an exception could leave the button drawn as
    // pressed.
    EXPECT_FALSE(button.isDown());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);

    // Something that is not an exception object at all.
    QTimer::singleShot(0, [] { throw 42; });
    QTest::qWait(20);
    // A thrown int carries no message, so a fixed text stands in for it.
    EXPECT_TRUE(output.contains(QStringLiteral("erro de tipo desconhecido")));
}

TEST(UncaughtErrors, DetachedTaskFailingAfterASuspensionIsReported)
{
    test::DebugOutput output;
    // The label given here is reported next to the exception's own text, which tells the reader
    // which task failed.
    ui::startDetached(failAfterAWait(), "tarefa de teste");
    QTest::qWait(50);
    EXPECT_TRUE(output.contains(QStringLiteral("tarefa de teste")));
    EXPECT_TRUE(output.contains(QStringLiteral("falha depois de esperar")));
}
