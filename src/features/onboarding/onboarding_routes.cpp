/*
 * Registers the wizard's one route, tying the welcome location to a factory that builds
 * OnboardingPage from the application context.
 */
#include "features/onboarding/onboarding_routes.h"

#include "app/router/routes.h"
#include "features/onboarding/onboarding_page.h"

namespace vorlek::features {

std::vector<app::RouteDef> onboardingRoutes()
{
    return {
        app::RouteDef{welcomeRoute, QString::fromLatin1(app::welcomeLocation), false, true,
                      app::pageWithContext<OnboardingPage>()},
    };
}

}  // namespace vorlek::features
