#include "features/onboarding/session_onboarding.h"

#include <utility>

namespace vorlek::features {

SessionOnboarding::SessionOnboarding(std::shared_ptr<app::SessionController> session) : _session(std::move(session)) {}

bool SessionOnboarding::canCancelSetup() const
{
    return _session->state().canCancelSetup();
}

QCoro::Task<void> SessionOnboarding::createProfile(OnboardingData data)
{
    // The session outlives the wizard, which is gone as soon as the new profile is open.
    auto session = _session;
    co_await session->completeOnboarding(std::move(data));
}

QCoro::Task<void> SessionOnboarding::restoreProfile(BackupData backup, QString pin)
{
    auto session = _session;
    co_await session->completeRestore(std::move(backup), std::move(pin));
}

void SessionOnboarding::cancelNewProfile()
{
    _session->cancelNewProfile();
}

}  // namespace vorlek::features
