/*
 * Joins the screenshot states of the features into one list, keeping the order of the features and
 * the order of states within each. That order matters because a state can be a flow that changes
 * stored settings before the next one runs.
 */
#include "features/feature_screenshots.h"

#include "features/accounts/accounts_screenshots.h"
#include "features/backup/backup_screenshots.h"
#include "features/bills/bills_screenshots.h"
#include "features/cards/cards_screenshots.h"
#include "features/categories/categories_screenshots.h"
#include "features/dashboard/dashboard_screenshots.h"
#include "features/lock/lock_screenshots.h"
#include "features/more/more_screenshots.h"
#include "features/onboarding/onboarding_screenshots.h"
#include "features/planning/planning_screenshots.h"
#include "features/reports/reports_screenshots.h"
#include "features/settings/settings_screenshots.h"
#include "features/sync/sync_screenshots.h"
#include "features/transactions/transactions_screenshots.h"

namespace vorlek::features {

std::vector<ScreenshotState> allScreenshotStates()
{
    // The order matches that of allFeatures. The two lists are kept by hand, so a new feature with
    // states to shoot needs an entry in both.
    const std::vector<std::vector<ScreenshotState>> byFeature{
        onboardingScreenshots(),
        lockScreenshots(),
        dashboardScreenshots(),
        transactionsScreenshots(),
        accountsScreenshots(),
        categoriesScreenshots(),
        planningScreenshots(),
        reportsScreenshots(),
        settingsScreenshots(),
        backupScreenshots(),
        syncScreenshots(),
        cardsScreenshots(),
        billsScreenshots(),
        moreScreenshots(),
    };
    std::vector<ScreenshotState> all;
    // The states are copied, not moved, since the outer list is const.
    for (const std::vector<ScreenshotState> &states : byFeature) {
        all.insert(all.end(), states.begin(), states.end());
    }
    return all;
}

}  // namespace vorlek::features
