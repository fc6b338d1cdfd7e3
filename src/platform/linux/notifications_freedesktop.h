#pragma once

#include "core/clock.h"
#include "platform/notifications.h"

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

namespace vorlek::platform {

// Scheduled notifications for a desktop that can only show them now: the schedule is kept in
// a file of the given folder and each notification is handed to the freedesktop
// notification service when it falls due, while the application runs. Notifications that
// fell due while it was closed are dropped: they speak of that day's bills.
class FreedesktopNotifications final : public QObject, public Notifications {
    Q_OBJECT

public:
    FreedesktopNotifications(QString folder, const Clock &clock, QDBusConnection bus = QDBusConnection::sessionBus(),
                             QObject *parent = nullptr);

    QCoro::Task<bool> initialize() override;
    QCoro::Task<QList<ScheduledNotification>> pending() override;
    QCoro::Task<void> cancel(int id) override;
    QCoro::Task<void> schedule(ScheduledNotification notification) override;

private:
    void load();
    void save() const;
    void dropMissed();
    void deliverDue();
    void show(const ScheduledNotification &notification) const;
    void armTimer();
    QString schedulePath() const;
    QDateTime utcNow() const { return _clock.nowUtc().toQDateTime(); }

    QString _folder;
    QDBusConnection _bus;
    const Clock &_clock;
    QList<ScheduledNotification> _schedule;
    QTimer _timer;
    bool _usable = false;
};

}  // namespace vorlek::platform
