/*
 * Declares the wizard as a feature with a single route at the app's welcome location and no
 * navigation entry.
 */
#include "features/onboarding/onboarding_feature.h"

#include "app/router/routes.h"
#include "features/onboarding/onboarding_page.h"

namespace vorlek::features {

Feature onboardingFeature()
{
    return {
        .routes = {app::RouteDef{welcomeRoute, QString::fromLatin1(app::welcomeLocation), false, true,
                                 app::pageWithContext<OnboardingPage>()}},
    };
}

}  // namespace vorlek::features
