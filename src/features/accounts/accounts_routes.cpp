/*
 * Lists the accounts routes: the list page and, one `:id` segment below it, the detail page that
 * is built with the matched id. `accountDetail` goes the other way and makes a location from an
 * id. Both start from the one path constant, so a change to it reaches both.
 */
#include "features/accounts/accounts_routes.h"

#include "app/router/routes.h"
#include "features/accounts/account_detail_page.h"
#include "features/accounts/accounts_page.h"

namespace vorlek::features {

namespace {

const QString accountsPath = QStringLiteral("/accounts");

}  // namespace

std::vector<app::RouteDef> accountsRoutes()
{
    return {
        app::RouteDef{app::routes::accounts, accountsPath, true, false, app::pageWithContext<AccountsPage>()},
        app::RouteDef{accountDetailRoute, accountsPath + QStringLiteral("/:id"), true, true,
                      [](app::AppContext &context, const app::RouteMatch &match) {
                          return std::make_unique<AccountDetailPage>(context, match.parameter(QStringLiteral("id")));
                      }},
    };
}

QString accountDetail(const QString &accountId)
{
    return app::withSegment(accountsPath, accountId);
}

}  // namespace vorlek::features
