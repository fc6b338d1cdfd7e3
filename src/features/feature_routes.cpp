#include "features/feature_routes.h"

#include "features/accounts/accounts_routes.h"
#include "features/backup/backup_routes.h"
#include "features/bills/bills_routes.h"
#include "features/cards/cards_routes.h"
#include "features/categories/categories_routes.h"
#include "features/dashboard/dashboard_routes.h"
#include "features/lock/lock_routes.h"
#include "features/more/more_routes.h"
#include "features/onboarding/onboarding_routes.h"
#include "features/planning/planning_routes.h"
#include "features/reports/reports_routes.h"
#include "features/settings/settings_routes.h"
#include "features/sync/sync_routes.h"
#include "features/transactions/transaction_form.h"
#include "features/transactions/transactions_routes.h"
#include "shared/ui/detached_task.h"

namespace vorlek::features {

std::vector<app::RouteDef> featureRoutes()
{
    std::vector<app::RouteDef> all;
    for (auto routes : {onboardingRoutes, lockRoutes, dashboardRoutes, transactionsRoutes, accountsRoutes,
                        categoriesRoutes, planningRoutes, reportsRoutes, settingsRoutes, backupRoutes, syncRoutes,
                        cardsRoutes, billsRoutes, moreRoutes}) {
        for (app::RouteDef &route : routes()) {
            all.push_back(std::move(route));
        }
    }
    return all;
}

app::ShellActions shellActions()
{
    app::ShellActions actions;
    actions.newEntry = [](QWidget *anchor, app::AppContext &context) {
        app::startDetached(showTransactionForm(anchor, context), "novo lançamento");
    };
    return actions;
}

}  // namespace vorlek::features
