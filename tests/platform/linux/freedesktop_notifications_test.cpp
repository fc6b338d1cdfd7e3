/*
 * Runs FreedesktopNotifications against a fake notification service on the session bus and checks
 * how its schedule is saved, delivered, dropped and read back. Instances made by open() share one
 * folder and one clock, so destroying one and opening another plays an app restart. Each instance
 * is initialized before its schedule is used. The clock stands still unless a test advances it,
 * which decides what is due.
 */
#include "support/coro.h"
#include "support/temp_folder.h"

#include "fake_dbus_service.h"
#include "platform/linux/notifications_freedesktop.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace vorlek;

namespace {

const DateTime start = DateTime::parseIsoText(QStringLiteral("2024-05-10T11:00:00Z"));
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");

// Title and body are the same for each notice, so the id and the time tell them apart. An offset
// of 0 is due at the very moment the fixture's clock shows.
platform::ScheduledNotification notice(int id, qint64 secondsFromStart)
{
    return {id, QStringLiteral("Vorlek · Ana"), QStringLiteral("1 conta vence hoje. Abra o app para ver."),
            start.toQDateTime().addSecs(secondsFromStart)};
}

// The notification service of the desktop, answering as a running one does.
std::unique_ptr<test::FakeDBusService> notificationService()
{
    auto service = std::make_unique<test::FakeDBusService>(QStringLiteral("org.freedesktop.Notifications"), notificationsPath);
    service->answer(QStringLiteral("GetServerInformation"), [](const QDBusMessage &call) {
        return call.createReply(QVariantList{QStringLiteral("fake"), QStringLiteral("test"), QStringLiteral("1"), QStringLiteral("1.2")});
    });
    // The reply has to be unsigned, since D-Bus tells it apart from a signed integer and the id in
    // a Notify reply is unsigned.
    service->answer(QStringLiteral("Notify"), [](const QDBusMessage &call) { return call.createReply(QVariant(1u)); });
    return service;
}

class FreedesktopNotificationsTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::FreedesktopNotifications> open()
    {
        return std::make_unique<platform::FreedesktopNotifications>(folder.path(), clock, QDBusConnection::sessionBus());
    }

    test::TempFolder folder;
    FixedClock clock{start};
    // The service takes its bus name before the test body runs, so it is there for the first
    // initialize().
    std::unique_ptr<test::FakeDBusService> service = notificationService();
};

}  // namespace

TEST_F(FreedesktopNotificationsTest, ScheduleSurvivesARestartAndCancelsById)
{
    {
        // This block destroys the first instance, so the second can know the schedule only from
        // what was saved in the folder.
        auto notifications = open();
        ASSERT_TRUE(test::run(notifications->initialize()));
        test::run(notifications->schedule(notice(12300, 3600)));
        test::run(notifications->schedule(notice(12301, 90000)));
        test::run(notifications->schedule(notice(44400, 7200)));
        test::run(notifications->cancel(12301));
        // No notice has this id, and cancelling it must leave the others alone.
        test::run(notifications->cancel(99999));
    }
    auto reopened = open();
    ASSERT_TRUE(test::run(reopened->initialize()));
    const auto pending = test::run(reopened->pending());
    // Comparing whole lists also pins the order of the notices.
    EXPECT_EQ(pending, (QList<platform::ScheduledNotification>{notice(12300, 3600), notice(44400, 7200)}));
    // The clock still shows the start, an hour before the earliest notice, so nothing may have
    // been shown.
    EXPECT_TRUE(service->calls(QStringLiteral("Notify")).isEmpty());
}

TEST_F(FreedesktopNotificationsTest, DueNotificationIsShownOnceAndLeavesTheSchedule)
{
    auto notifications = open();
    ASSERT_TRUE(test::run(notifications->initialize()));
    // The first notice is due at once and the second a day later, so only the second may still be
    // pending in the end.
    test::run(notifications->schedule(notice(12300, 0)));
    test::run(notifications->schedule(notice(12301, 86400)));

    // Waiting this way keeps the event loop running, which the delivery and the fake service's
    // answer need.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !service->calls(QStringLiteral("Notify")).isEmpty(); }));
    const QVariantList arguments = service->calls(QStringLiteral("Notify")).first().arguments();
    // The size is asserted first because at() must not go past the end. Positions 0, 3 and 4 are
    // the application name, the summary and the body.
    ASSERT_EQ(arguments.size(), 8);
    EXPECT_EQ(arguments.at(0).toString(), QStringLiteral("Vorlek"));
    EXPECT_EQ(arguments.at(3).toString(), QStringLiteral("Vorlek · Ana"));
    EXPECT_EQ(arguments.at(4).toString(), QStringLiteral("1 conta vence hoje. Abra o app para ver."));
    EXPECT_EQ(test::run(notifications->pending()), QList<platform::ScheduledNotification>{notice(12301, 86400)});
}

TEST_F(FreedesktopNotificationsTest, NotificationsMissedWhileClosedAreDropped)
{
    {
        auto notifications = open();
        ASSERT_TRUE(test::run(notifications->initialize()));
        test::run(notifications->schedule(notice(12300, 3600)));
        test::run(notifications->schedule(notice(12301, 90000)));
    }
    // Two hours in microseconds, which is 7200000000 and too large for a 32-bit int, hence the LL.
    // That passes the notice at 3600 seconds but not the one at 90000.
    clock.advanceMicroseconds(7200LL * 1000 * 1000);
    auto reopened = open();
    ASSERT_TRUE(test::run(reopened->initialize()));
    EXPECT_EQ(test::run(reopened->pending()), QList<platform::ScheduledNotification>{notice(12301, 90000)});
    // Gives the event loop a turn, so that a delivery already queued could still reach the service
    // before the check.
    QTest::qWait(0);
    EXPECT_TRUE(service->calls(QStringLiteral("Notify")).isEmpty());
}

TEST_F(FreedesktopNotificationsTest, DamagedScheduleFileStartsEmpty)
{
    // Three kinds of damage: no JSON at all, an object where a list is expected, and a list whose
    // entries have a text as id or are no objects.
    const char *contents[] = {"not json", R"({"id": 1})", R"([{"id": "x", "title": "t", "body": "b", "at": "2024"}, 7])"};
    for (const char *content : contents) {
        QFile file(folder.file(QStringLiteral("scheduled_notifications.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closing flushes the text to disk before the new instance reads it.
        file.close();

        auto notifications = open();
        // Damage costs the schedule but not the ability to notify, so initialize() still succeeds.
        EXPECT_TRUE(test::run(notifications->initialize())) << content;
        EXPECT_TRUE(test::run(notifications->pending()).isEmpty()) << content;
    }
}

TEST(FreedesktopNotifications, UnusableWithoutANotificationService)
{
    // Without the fixture no fake service owns the name on the bus.
    test::TempFolder folder;
    const SystemClock clock;
    platform::FreedesktopNotifications notifications(folder.path(), clock, QDBusConnection::sessionBus());
    EXPECT_FALSE(test::run(notifications.initialize()));

    // A connection made from a name that was never connected is a disconnected one, so this covers
    // a missing bus and not just a missing service.
    platform::FreedesktopNotifications disconnected(folder.path(), clock, QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_FALSE(test::run(disconnected.initialize()));
}
