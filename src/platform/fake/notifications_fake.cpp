/*
 * Keeps the schedule in a list, with no real service behind it. The failure switch affects reading
 * and changing the schedule, while initialize answers from the usable flag.
 */
#include "platform/fake/notifications_fake.h"

#include <QCoroTimer>

#include <stdexcept>

namespace vorlek::platform {

QCoro::Task<bool> FakeNotifications::initialize()
{
    // Counted before the wait, so a test can see a start that has not answered yet.
    ++_initializations;
    if (_initializeDelay.count() > 0) {
        co_await QCoro::sleepFor(_initializeDelay);
    }
    co_return _usable;
}

QCoro::Task<QList<ScheduledNotification>> FakeNotifications::pending()
{
    failIfAsked();
    QList<ScheduledNotification> copy = _scheduled;
    co_return copy;
}

QCoro::Task<void> FakeNotifications::cancel(int id)
{
    failIfAsked();
    _scheduled.removeIf([id](const ScheduledNotification &item) { return item.id == id; });
    co_return;
}

QCoro::Task<void> FakeNotifications::schedule(ScheduledNotification notification)
{
    failIfAsked();
    // A second notification with the same id replaces the first.
    _scheduled.removeIf([&notification](const ScheduledNotification &item) { return item.id == notification.id; });
    _scheduled.append(std::move(notification));
    co_return;
}

void FakeNotifications::failIfAsked() const
{
    if (_failing) {
        throw std::runtime_error("notification service failed");
    }
}

}  // namespace vorlek::platform
