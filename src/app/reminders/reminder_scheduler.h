#pragma once

#include "domain/reminder_rules.h"
#include "platform/notifications.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vorlek::app {

// Writes a profile's bill reminders into the system's scheduled notifications and removes them
// again. Each profile owns a block of 100 ids, so its reminders stay after locking or switching
// profiles until it is rescheduled or deleted.
class ReminderScheduler {
public:
    explicit ReminderScheduler(std::shared_ptr<platform::Notifications> notifications);

    // Replaces the profile's scheduled reminders by the notices.
    QCoro::Task<void> reschedule(QString profileId, std::vector<ReminderNotice> notices, std::optional<QString> title = std::nullopt);
    // Removes every scheduled reminder of the profile.
    QCoro::Task<void> clear(QString profileId);

private:
    QCoro::Task<bool> usable();
    QCoro::Task<void> replace(int slot, std::vector<ReminderNotice> notices, QString title);

    std::shared_ptr<platform::Notifications> _notifications;
    // One initialisation per run; its result, failure included, holds for the whole run.
    std::optional<bool> _usable;
};

}  // namespace vorlek::app
