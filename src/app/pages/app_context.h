#pragma once

#include "app/providers/provider_container.h"
#include "app/router/router.h"

class QWidget;

namespace vorlek::app {

// What every page and form reaches the running application through: the provider container of
// the run and the router.
struct AppContext {
    ProviderContainer &container;
    Router &router;
};

// Marks `holder` (a page, or the root for what opens in its dialogs) as reaching `context`.
void holdContext(QWidget &holder, AppContext &context);

// The context of the nearest holder among `widget` and its parents, so that a row or tile deep
// inside a page can navigate; none outside every holder.
AppContext *contextOf(const QWidget *widget);

}  // namespace vorlek::app
