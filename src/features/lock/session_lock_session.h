/*
 * Declares the adapter that lets the lock screen work against LockSession while a session
 * controller does the work, with a clock to turn recorded attempts into a remaining wait.
 */
#pragma once

#include "app/session/session_controller.h"
#include "core/clock.h"
#include "features/lock/lock_session.h"

#include <memory>

namespace vorlek::features {

// The lock screen's view of the session controller.
class SessionLockSession final : public LockSession {
    Q_OBJECT

public:
    SessionLockSession(app::SessionController &session, std::shared_ptr<const Clock> clock, QObject *parent = nullptr);

    LockProfiles profiles() const override;
    QCoro::Task<PinOutcome> unlock(QString pin) override;
    QCoro::Task<bool> unlockWithDevice() override;
    QCoro::Task<bool> deviceUnlockEnabled() override;
    QCoro::Task<std::chrono::microseconds> remainingWait() override;
    void selectProfile(const QString &profileId) override;
    QCoro::Task<void> startNewProfile() override;
    QCoro::Task<void> wipeSelectedProfile() override;

private:
    // Not owned: the controller must outlive this adapter. The clock is shared, so a running
    // coroutine can keep it.
    app::SessionController &_session;
    std::shared_ptr<const Clock> _clock;
};

}  // namespace vorlek::features
