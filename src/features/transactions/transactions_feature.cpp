/*
 * Describes the transactions screen to the shell as data: one route at /transactions, whose page
 * comes from pageWithContext, and two navigation items. The first opens that route from the bar or
 * the rail, while the second sets a bar order only.
 */
#include "features/transactions/transactions_feature.h"

#include "features/transactions/transactions_page.h"

namespace vorlek::features {

Feature transactionsFeature()
{
    return {
        .routes = {app::RouteDef{transactionsRoute, QStringLiteral("/transactions"), true, false,
                                 app::pageWithContext<TransactionsPage>()}},
        .navigation = {
            {.route = transactionsRoute, .label = QStringLiteral("Lançamentos"), .icon = ui::glyphs::receiptLong,
             .selectedIcon = ui::glyphs::receiptLong.filled(), .barOrder = 1, .railOrder = 1},
            // No route: the shell's new-entry action, which opens the entry form.
            {.label = QStringLiteral("Novo"), .icon = ui::glyphs::add, .selectedIcon = ui::glyphs::add.filled(), .barOrder = 2},
        },
    };
}

}  // namespace vorlek::features
