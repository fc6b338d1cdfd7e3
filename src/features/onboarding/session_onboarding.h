/*
 * Lets the onboarding wizard act on a session controller by passing its calls on to one shared
 * instance.
 */
#pragma once

#include "app/session/session_controller.h"
#include "features/onboarding/onboarding_session.h"

#include <memory>

namespace vorlek::features {

// The wizard's view of the session controller.
class SessionOnboarding final : public OnboardingSession {
public:
    explicit SessionOnboarding(std::shared_ptr<app::SessionController> session);

    bool canCancelSetup() const override;
    QCoro::Task<void> createProfile(OnboardingData data) override;
    void cancelNewProfile() override;
    QCoro::Task<void> restoreProfile(BackupData backup, QString pin) override;

private:
    // Shared, so that a running coroutine can hold its own copy beyond this object's life.
    std::shared_ptr<app::SessionController> _session;
};

}  // namespace vorlek::features
