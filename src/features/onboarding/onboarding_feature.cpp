#include "features/onboarding/onboarding_feature.h"

#include "app/router/routes.h"
#include "features/onboarding/onboarding_page.h"
#include "features/onboarding/onboarding_screenshots.h"

namespace vorlek::features {

Feature onboardingFeature()
{
    return {
        .routes = {app::RouteDef{welcomeRoute, QString::fromLatin1(app::welcomeLocation), false, true,
                                 app::pageWithContext<OnboardingPage>()}},
        .screenshots = {{ScreenshotStage::firstRun, shootWelcome},
                        {ScreenshotStage::firstRun, shootRestoreStep},
                        {ScreenshotStage::firstRun, shootWizardSteps}},
    };
}

}  // namespace vorlek::features
