#pragma once

#include "app/providers/provider_container.h"
#include "features/onboarding/onboarding_page.h"

namespace vorlek::features {

// The run's session and file dialog as the wizard reaches them; the application root gives the
// container its value. Without one the wizard still shows, and creating the profile fails with
// a clear message.
inline const app::Provider<OnboardingServices> onboardingServicesProvider{
    "onboardingServices", [](app::Ref<OnboardingServices> &) { return OnboardingServices{}; }, true};

}  // namespace vorlek::features
