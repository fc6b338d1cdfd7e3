/*
 * Describes the accounts feature to the app: its two routes and its place in the navigation. The
 * detail route is the list's path plus an `:id` segment, and the matched id goes to the page's
 * constructor. `accountDetail` works the other way, from an id to a location, and starts from the
 * same path constant so that the two agree.
 */
#include "features/accounts/accounts_feature.h"

#include "features/accounts/account_detail_page.h"
#include "features/accounts/accounts_page.h"

namespace vorlek::features {

namespace {

const QString accountsPath = QStringLiteral("/accounts");

}  // namespace

Feature accountsFeature()
{
    return {
        .routes = {
            app::RouteDef{accountsRoute, accountsPath, true, false, app::pageWithContext<AccountsPage>()},
            app::RouteDef{accountDetailRoute, accountsPath + QStringLiteral("/:id"), true, true,
                          [](app::AppContext &context, const app::RouteMatch &match) {
                              // The name asked for here must equal the `:id` segment of the path.
                              return std::make_unique<AccountDetailPage>(context, match.parameter(QStringLiteral("id")));
                          }},
        },
        .navigation = {{.route = accountsRoute, .label = QStringLiteral("Contas"), .icon = ui::glyphs::accountBalance,
                        .selectedIcon = ui::glyphs::accountBalance.filled(), .barOrder = 3, .railOrder = 3,
                        .more = app::MorePlace{.order = 3}}},
    };
}

QString accountDetail(const QString &accountId)
{
    return app::withSegment(accountsPath, accountId);
}

}  // namespace vorlek::features
