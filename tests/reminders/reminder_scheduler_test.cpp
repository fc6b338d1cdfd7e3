/*
 * Checks how a scheduler turns a profile's notices into platform notifications, using a fake that
 * records what is scheduled. Each profile owns a block of a hundred ids derived from its slot, and
 * rescheduling replaces that block while leaving the others alone. The coroutines are run to their
 * end one by one, except where a test holds a started initialisation on purpose. The remaining
 * cases cover the limit per profile, a platform that cannot be used, and one that fails.
 */
#include "support/coro.h"

#include "app/reminders/reminder_scheduler.h"
#include "platform/fake/notifications_fake.h"

#include <gtest/gtest.h>

using namespace vorlek;

namespace {

// A profile id whose slot is known, found by walking ids until one lands on the wanted slot.
QString profileWithSlot(int slot)
{
    // There is no upper bound, so the wanted slot must lie in 1 to 19999; for any other number
    // this would never return.
    for (int n = 0;; ++n) {
        const QString id = QStringLiteral("perfil-%1").arg(n);
        if (reminderSlot(id) == slot) {
            return id;
        }
    }
}

// Notices on consecutive days from 10 May 2024 at nine, each with one bill due that day, so all
// share the same text.
std::vector<ReminderNotice> notices(int count)
{
    std::vector<ReminderNotice> result;
    for (int i = 0; i < count; ++i) {
        result.push_back({QDateTime(QDate(2024, 5, 10).addDays(i), QTime(9, 0)), 1, 0});
    }
    return result;
}

}  // namespace

TEST(ReminderScheduler, ReplacesOnlyTheProfilesOwnBlockOfIds)
{
    auto notifications = std::make_shared<platform::FakeNotifications>();
    app::ReminderScheduler scheduler(notifications);
    const QString mine = profileWithSlot(123);
    const QString other = profileWithSlot(124);

    test::run(scheduler.reschedule(other, notices(1)));
    test::run(scheduler.reschedule(mine, notices(3), QStringLiteral("Vorlek · Ana")));
    // Two notices after three: 12302 from the call before must disappear, not stay behind as a
    // leftover.
    test::run(scheduler.reschedule(mine, notices(2), QStringLiteral("Vorlek · Ana")));

    QList<int> ids;
    for (const auto &notification : notifications->scheduled()) {
        ids.append(notification.id);
    }
    std::sort(ids.begin(), ids.end());
    // An id is the slot times 100 plus the position of the notice: slot 123 gives 12300 and 12301,
    // slot 124 starts at 12400.
    EXPECT_EQ(ids, (QList<int>{12300, 12301, 12400}));
    const auto first = std::find_if(notifications->scheduled().begin(), notifications->scheduled().end(),
                                    [](const auto &n) { return n.id == 12300; });
    EXPECT_EQ(first->title, QStringLiteral("Vorlek · Ana"));
    EXPECT_EQ(first->body, QStringLiteral("1 conta vence hoje. Abra o app para ver."));
    EXPECT_EQ(first->at, QDateTime(QDate(2024, 5, 10), QTime(9, 0)).toUTC());

    test::run(scheduler.clear(mine));
    ASSERT_EQ(notifications->scheduled().size(), 1);
    EXPECT_EQ(notifications->scheduled().front().id, 12400);
    // The other profile was scheduled without a title, so it carries the default one.
    EXPECT_EQ(notifications->scheduled().front().title, QStringLiteral("Vorlek"));
}

TEST(ReminderScheduler, KeepsAtMost99NoticesAndSkipsEverythingWhenUnusable)
{
    auto notifications = std::make_shared<platform::FakeNotifications>();
    app::ReminderScheduler scheduler(notifications);
    test::run(scheduler.reschedule(QStringLiteral("p"), notices(120)));
    // Of 120 notices 99 are kept, which stay within the hundred ids of one slot; more would run
    // into the ids of the next.
    EXPECT_EQ(notifications->scheduled().size(), 99);

    auto refused = std::make_shared<platform::FakeNotifications>();
    refused->setUsable(false);
    app::ReminderScheduler quiet(refused);
    test::run(quiet.reschedule(QStringLiteral("p"), notices(2)));
    test::run(quiet.reschedule(QStringLiteral("p"), notices(2)));
    EXPECT_TRUE(refused->scheduled().isEmpty());
    // The refusal is remembered: the second call neither schedules nor initialises again.
    EXPECT_EQ(refused->initializations(), 1);
}

TEST(ReminderScheduler, CallsDuringTheInitialisationWaitForIt)
{
    using namespace std::chrono_literals;
    auto notifications = std::make_shared<platform::FakeNotifications>();
    notifications->setInitializeDelay(30ms);
    app::ReminderScheduler scheduler(notifications);
    // The task is kept and waited for only later, so that rescheduling is called before the first
    // initialisation has been seen to finish.
    auto starting = scheduler.initialize();
    test::run(scheduler.reschedule(QStringLiteral("p"), notices(2)));
    test::run(std::move(starting));
    // Both calls share one initialisation; a count of 2 would mean that rescheduling had started
    // its own.
    EXPECT_EQ(notifications->initializations(), 1);
    EXPECT_EQ(notifications->scheduled().size(), 2);
}

TEST(ReminderScheduler, AFailureEndsTheCallWithoutRaising)
{
    auto notifications = std::make_shared<platform::FakeNotifications>();
    notifications->setFailing(true);
    app::ReminderScheduler scheduler(notifications);
    // A failing platform must not reach the caller as an exception.
    EXPECT_NO_THROW(test::run(scheduler.reschedule(QStringLiteral("p"), notices(2))));
}
