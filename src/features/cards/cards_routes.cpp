/*
 * Declares the routes of the card list and of one card's detail, and builds the link to the
 * latter. Pattern and link share one path prefix, and the detail page takes its id from the
 * matched location.
 */
#include "features/cards/cards_routes.h"

#include "app/router/routes.h"
#include "features/cards/card_detail_page.h"
#include "features/cards/cards_page.h"

namespace vorlek::features {

namespace {

const QString cardsPath = QStringLiteral("/cards");

}  // namespace

std::vector<app::RouteDef> cardsRoutes()
{
    return {
        app::RouteDef{app::routes::cards, cardsPath, true, false, app::pageWithContext<CardsPage>()},
        app::RouteDef{cardDetailRoute, cardsPath + QStringLiteral("/:id"), true, true,
                      [](app::AppContext &context, const app::RouteMatch &match) {
                          return std::make_unique<CardDetailPage>(context, match.parameter(QStringLiteral("id")));
                      }},
    };
}

QString cardDetail(const QString &cardId)
{
    return app::withSegment(cardsPath, cardId);
}

}  // namespace vorlek::features
