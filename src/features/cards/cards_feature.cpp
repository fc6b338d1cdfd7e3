/*
 * Registers the card list and the card detail as routes and gives the list its entry in the
 * navigation. The route pattern and the link built by cardDetail share one path prefix, so the two
 * change together.
 */
#include "features/cards/cards_feature.h"

#include "features/cards/card_detail_page.h"
#include "features/cards/cards_page.h"

namespace vorlek::features {

namespace {

const QString cardsPath = QStringLiteral("/cards");

}  // namespace

Feature cardsFeature()
{
    return {
        .routes = {
            app::RouteDef{cardsRoute, cardsPath, true, false, app::pageWithContext<CardsPage>()},
            app::RouteDef{cardDetailRoute, cardsPath + QStringLiteral("/:id"), true, true,
                          [](app::AppContext &context, const app::RouteMatch &match) {
                              // The name asked for here has to equal the ":id" segment of the
                              // pattern above.
                              return std::make_unique<CardDetailPage>(context, match.parameter(QStringLiteral("id")));
                          }},
        },
        .navigation = {{.route = cardsRoute, .label = QStringLiteral("Cartões"), .icon = ui::glyphs::creditCard,
                        .selectedIcon = ui::glyphs::creditCard.filled(), .module = app::ShellModule::cards, .railOrder = 4,
                        .more = app::MorePlace{.order = 2}}},
    };
}

QString cardDetail(const QString &cardId)
{
    return app::withSegment(cardsPath, cardId);
}

}  // namespace vorlek::features
