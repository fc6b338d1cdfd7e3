/*
 * Gathers what the app root needs from the features: routes, navigation, shell actions and a
 * function that puts the onboarding service into the provider container. That function is handed
 * over uncalled, so the session is read only when the root runs it.
 */
#include "features/app_features.h"

#include "app/providers/run_providers.h"
#include "features/feature_routes.h"
#include "features/onboarding/onboarding_services.h"
#include "features/onboarding/session_onboarding.h"

namespace vorlek::features {

namespace {

void provideFeatureServices(app::ProviderContainer &container)
{
    auto session = container.read(app::sessionProvider);
    container.overrideWith(onboardingServicesProvider, OnboardingServices{std::make_shared<SessionOnboarding>(session)});
}

}  // namespace

app::AppFeatures appFeatures()
{
    return {featureRoutes(), featureNavigation(), provideFeatureServices, shellActions()};
}

}  // namespace vorlek::features
