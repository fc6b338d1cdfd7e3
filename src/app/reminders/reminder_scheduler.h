#pragma once

#include "domain/reminder_rules.h"
#include "platform/notifications.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vorlek::app {

// Writes a profile's bill reminders into the system's scheduled notifications and removes them
// again. Each profile owns a block of 100 ids, so its reminders stay after locking or switching
// profiles until it is rescheduled or deleted.
class ReminderScheduler final : public QObject {
    Q_OBJECT
public:
    explicit ReminderScheduler(std::shared_ptr<platform::Notifications> notifications);

    // Starts the run's one initialisation of the system's notifications, so that reminders
    // scheduled earlier are delivered from the start, while the lock screen is up too.
    QCoro::Task<void> initialize();
    // Replaces the profile's scheduled reminders by the notices.
    QCoro::Task<void> reschedule(QString profileId, std::vector<ReminderNotice> notices, std::optional<QString> title = std::nullopt);
    // Removes every scheduled reminder of the profile.
    QCoro::Task<void> clear(QString profileId);

    // What was last handed to `reschedule` by the reminder plan, for the whole run.
    const QString &lastSignature() const { return _lastSignature; }
    void setLastSignature(QString signature) { _lastSignature = std::move(signature); }

signals:
    void initializationSettled();

private:
    QCoro::Task<bool> usable();
    QCoro::Task<bool> askService();
    QCoro::Task<void> replace(int slot, std::vector<ReminderNotice> notices, QString title);

    std::shared_ptr<platform::Notifications> _notifications;
    // One initialisation per run; its result, failure included, holds for the whole run.
    // Callers that come while it runs wait for that same attempt.
    std::optional<bool> _usable;
    bool _initializing = false;
    QString _lastSignature;
};

}  // namespace vorlek::app
