/*
 * Gathers what the features declare into the flat lists the app frame uses. allFeatures builds the
 * declarations, and featureRoutes and featureNavigation each flatten one part of them, keeping the
 * feature order and the order within each feature. shellActions separately supplies the action
 * behind the shell's new entry button.
 */
#include "features/feature_routes.h"

#include "features/accounts/accounts_feature.h"
#include "features/backup/backup_feature.h"
#include "features/bills/bills_feature.h"
#include "features/cards/cards_feature.h"
#include "features/categories/categories_feature.h"
#include "features/dashboard/dashboard_feature.h"
#include "features/lock/lock_feature.h"
#include "features/more/more_feature.h"
#include "features/onboarding/onboarding_feature.h"
#include "features/planning/planning_feature.h"
#include "features/reports/reports_feature.h"
#include "features/settings/settings_feature.h"
#include "features/sync/sync_feature.h"
#include "features/transactions/transaction_form.h"
#include "features/transactions/transactions_feature.h"
#include "shared/ui/detached_task.h"

#include <iterator>

namespace vorlek::features {

std::vector<Feature> allFeatures()
{
    return {onboardingFeature(), lockFeature(),      dashboardFeature(), transactionsFeature(), accountsFeature(),
            categoriesFeature(), planningFeature(),  reportsFeature(),   settingsFeature(),     backupFeature(),
            syncFeature(),       cardsFeature(),     billsFeature(),     moreFeature()};
}

std::vector<app::RouteDef> featureRoutes()
{
    std::vector<app::RouteDef> all;
    // The declarations are built afresh by this call and live until the loop ends, so their routes
    // can be moved out without affecting later calls.
    for (Feature &feature : allFeatures()) {
        std::move(feature.routes.begin(), feature.routes.end(), std::back_inserter(all));
    }
    return all;
}

std::vector<app::NavigationEntry> featureNavigation()
{
    std::vector<app::NavigationEntry> all;
    for (Feature &feature : allFeatures()) {
        std::move(feature.navigation.begin(), feature.navigation.end(), std::back_inserter(all));
    }
    return all;
}

app::ShellActions shellActions()
{
    app::ShellActions actions;
    // The form is a coroutine, which a plain callback cannot await, so it is started detached with
    // a name for the task.
    actions.newEntry = [](QWidget *anchor, app::AppContext &context) {
        ui::startDetached(showTransactionForm(anchor, context), "novo lançamento");
    };
    return actions;
}

}  // namespace vorlek::features
