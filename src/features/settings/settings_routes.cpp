/*
 * Binds the settings page to its path; pageWithContext supplies the app context that the
 * SettingsPage constructor takes.
 */
#include "features/settings/settings_routes.h"

#include "app/router/routes.h"
#include "features/settings/settings_page.h"

namespace vorlek::features {

std::vector<app::RouteDef> settingsRoutes()
{
    return {
        app::RouteDef{app::routes::settings, QStringLiteral("/settings"), true, false, app::pageWithContext<SettingsPage>()},
    };
}

}  // namespace vorlek::features
