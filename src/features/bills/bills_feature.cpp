/*
 * Registers the bills area as two routes with their page factories and one navigation entry. That
 * entry leads to the bills route; the recurrences page has none here and is pushed by BillsPage.
 */
#include "features/bills/bills_feature.h"

#include "features/bills/bills_page.h"
#include "features/bills/recurrences_page.h"

namespace vorlek::features {

Feature billsFeature()
{
    return {
        .routes = {
            app::RouteDef{billsRoute, QStringLiteral("/bills"), true, false, app::pageWithContext<BillsPage>()},
            app::RouteDef{recurrencesRoute, billRecurrences(), true, true, app::pageWithContext<RecurrencesPage>()},
        },
        .navigation = {{.route = billsRoute, .label = QStringLiteral("Contas a pagar"), .icon = ui::glyphs::eventNote,
                        .selectedIcon = ui::glyphs::eventNote.filled(), .module = app::ShellModule::bills, .railOrder = 2,
                        .more = app::MorePlace{.order = 0, .overdueBadge = true}}},
    };
}

QString billRecurrences()
{
    // The route above and the push in BillsPage both take the path from here.
    return QStringLiteral("/bills/recurrences");
}

}  // namespace vorlek::features
