/*
 * Declares the lock feature: one route and the function that builds its page. The page works
 * through an adapter around the app's session, and shares its clock with that adapter.
 */
#include "features/lock/lock_feature.h"

#include "app/pages/app_context.h"
#include "app/providers/run_providers.h"
#include "app/router/routes.h"
#include "features/lock/lock_page.h"
#include "features/lock/session_lock_session.h"

namespace vorlek::features {

namespace {

std::unique_ptr<QWidget> buildLockPage(app::AppContext &context, const app::RouteMatch &)
{
    const auto session = context.container.read(app::sessionProvider);
    const auto clock = context.container.read(app::clockProvider);
    // The adapter becomes the page's child, so it outlives the page's own destructor.
    auto *adapter = new SessionLockSession(*session, clock);
    // The page's constructor takes the adapter by reference, so the adapter has to exist first and
    // can be handed to the page only afterwards.
    auto page = std::make_unique<LockPage>(*adapter, clock);
    adapter->setParent(page.get());
    return page;
}

}  // namespace

Feature lockFeature()
{
    return {
        .routes = {app::RouteDef{lockRoute, QString::fromLatin1(app::lockLocation), false, true, buildLockPage}},
    };
}

}  // namespace vorlek::features
