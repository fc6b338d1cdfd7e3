#pragma once

#include "platform/notifications.h"

#include <chrono>

namespace vorlek::platform {

// Scheduled notifications kept in memory. A failing fake raises on every change, as a
// broken system service would.
class FakeNotifications final : public Notifications {
public:
    void setUsable(bool usable) { _usable = usable; }
    void setFailing(bool failing) { _failing = failing; }
    // The answer to initialize arrives only after this wait, as a slow system service's would.
    void setInitializeDelay(std::chrono::milliseconds delay) { _initializeDelay = delay; }
    int initializations() const { return _initializations; }
    const QList<ScheduledNotification> &scheduled() const { return _scheduled; }

    QCoro::Task<bool> initialize() override;
    QCoro::Task<QList<ScheduledNotification>> pending() override;
    QCoro::Task<void> cancel(int id) override;
    QCoro::Task<void> schedule(ScheduledNotification notification) override;

private:
    void failIfAsked() const;

    bool _usable = true;
    bool _failing = false;
    std::chrono::milliseconds _initializeDelay{0};
    int _initializations = 0;
    QList<ScheduledNotification> _scheduled;
};

}  // namespace vorlek::platform
