/*
 * Gives the route table its one entry for the transaction list: the /transactions path and a
 * TransactionsPage built through pageWithContext.
 */
#include "features/transactions/transactions_routes.h"

#include "app/router/routes.h"
#include "features/transactions/transactions_page.h"

namespace vorlek::features {

std::vector<app::RouteDef> transactionsRoutes()
{
    return {
        app::RouteDef{app::routes::transactions, QStringLiteral("/transactions"), true, false, app::pageWithContext<TransactionsPage>()},
    };
}

}  // namespace vorlek::features
