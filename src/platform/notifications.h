#pragma once

#include "core/clock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace vorlek::platform {

// One notification handed to the system to show at a given instant.
struct ScheduledNotification {
    int id = 0;
    QString title;
    QString body;
    QDateTime at;  // UTC

    bool operator==(const ScheduledNotification &) const = default;
};

// The operating system's scheduled notifications. Once scheduled, a notification stays until
// it is shown or cancelled by id, across locks and restarts of the application.
class Notifications {
public:
    virtual ~Notifications() = default;

    // Whether notifications can be shown at all; asked once before any other call.
    virtual QCoro::Task<bool> initialize() = 0;
    virtual QCoro::Task<QList<ScheduledNotification>> pending() = 0;
    // Both raise an error when the schedule cannot be changed.
    virtual QCoro::Task<void> cancel(int id) = 0;
    virtual QCoro::Task<void> schedule(ScheduledNotification notification) = 0;
};

// The freedesktop notification service with a schedule file in `folder` on Linux, scheduled
// toast notifications on Windows (which keeps its own schedule and ignores `folder`).
std::unique_ptr<Notifications> createSystemNotifications(const QString &folder, const Clock &clock);

}  // namespace vorlek::platform
