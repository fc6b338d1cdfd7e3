/*
 * Lists the two bills routes for the route table; the second takes its location from
 * billRecurrences, so the table and the code that opens the page share one string.
 */
#include "features/bills/bills_routes.h"

#include "app/router/routes.h"
#include "features/bills/bills_page.h"
#include "features/bills/recurrences_page.h"

namespace vorlek::features {

std::vector<app::RouteDef> billsRoutes()
{
    return {
        app::RouteDef{app::routes::bills, QStringLiteral("/bills"), true, false, app::pageWithContext<BillsPage>()},
        app::RouteDef{recurrencesRoute, billRecurrences(), true, true, app::pageWithContext<RecurrencesPage>()},
    };
}

QString billRecurrences()
{
    return QStringLiteral("/bills/recurrences");
}

}  // namespace vorlek::features
