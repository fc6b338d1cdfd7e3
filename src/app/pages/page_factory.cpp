/*
 * Turns a matched route into a new page through one switch on the route id. Each call builds
 * afresh and keeps nothing, and the returned unique_ptr makes the caller the owner. Most pages
 * receive the application context, and the two detail pages also receive the route's parameter.
 */
#include "app/pages/page_factory.h"

#include "app/pages/loading_page.h"
#include "features/accounts/account_detail_page.h"
#include "features/accounts/accounts_page.h"
#include "features/backup/backup_page.h"
#include "features/bills/bills_page.h"
#include "features/bills/recurrences_page.h"
#include "features/cards/card_detail_page.h"
#include "features/cards/cards_page.h"
#include "features/categories/categories_page.h"
#include "features/dashboard/dashboard_page.h"
#include "features/more/more_page.h"
#include "features/onboarding/onboarding_page.h"
#include "features/planning/planning_page.h"
#include "features/reports/reports_page.h"
#include "features/settings/settings_page.h"
#include "features/sync/sync_page.h"
#include "features/transactions/transactions_page.h"
#include "shared/ui/label.h"

#include <QVBoxLayout>

namespace vorlek::app {

std::unique_ptr<QWidget> buildPage(const RouteMatch &route, AppContext &context, const LockPageBuilder &lockPage)
{
    using namespace features;
    // Without a default label, a compiler can warn about a RouteId that has no case. A new id
    // needs its own case here, or its route ends in the not-found page below.
    switch (route.id) {
    case RouteId::loading:
        return std::make_unique<LoadingPage>();
    case RouteId::welcome:
        return std::make_unique<OnboardingPage>(context);
    case RouteId::lock:
        // Calling an empty std::function throws std::bad_function_call, so a missing builder shows
        // the progress page instead. The LoadingPage pointer converts to the builder's return
        // type, which lets both branches share one expression.
        return lockPage ? lockPage(context) : std::make_unique<LoadingPage>();
    case RouteId::home:
        return std::make_unique<DashboardPage>(context);
    case RouteId::transactions:
        return std::make_unique<TransactionsPage>(context);
    case RouteId::accounts:
        return std::make_unique<AccountsPage>(context);
    case RouteId::accountDetail:
        // The parameter is passed on as it came: an id that names no account still gets a detail
        // page, not the not-found one, and handling it is left to that page.
        return std::make_unique<AccountDetailPage>(context, route.parameter);
    case RouteId::categories:
        return std::make_unique<CategoriesPage>(context);
    case RouteId::planning:
        return std::make_unique<PlanningPage>(context);
    case RouteId::reports:
        return std::make_unique<ReportsPage>(context);
    case RouteId::settings:
        return std::make_unique<SettingsPage>(context);
    case RouteId::backup:
        return std::make_unique<BackupPage>(context);
    case RouteId::sync:
        return std::make_unique<SyncPage>(context);
    case RouteId::cards:
        return std::make_unique<CardsPage>(context);
    case RouteId::cardDetail:
        return std::make_unique<CardDetailPage>(context, route.parameter);
    case RouteId::bills:
        return std::make_unique<BillsPage>(context);
    case RouteId::recurrences:
        return std::make_unique<RecurrencesPage>(context);
    case RouteId::more:
        return std::make_unique<MorePage>(context);
    }
    // Shows the path, which the user can recognise, rather than the id that no case took.
    return buildNotFoundPage(route.path);
}

std::unique_ptr<QWidget> buildNotFoundPage(const QString &location)
{
    auto page = std::make_unique<QWidget>();
    page->setObjectName(QStringLiteral("NotFoundPage"));
    auto *layout = new QVBoxLayout(page.get());
    auto *label = new ui::Label(QStringLiteral("Página não encontrada: ") + location, &TextTheme::bodyLarge,
                                &ColorScheme::onSurface, page.get());
    layout->addWidget(label, 0, Qt::AlignCenter);
    return page;
}

}  // namespace vorlek::app
