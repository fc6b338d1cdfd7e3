/*
 * Registers the settings page with the app: one route at /settings that builds SettingsPage, and
 * one navigation entry that leads to the same route.
 */
#include "features/settings/settings_feature.h"

#include "features/settings/settings_page.h"

namespace vorlek::features {

Feature settingsFeature()
{
    return {
        .routes = {app::RouteDef{settingsRoute, QStringLiteral("/settings"), true, false, app::pageWithContext<SettingsPage>()}},
        .navigation = {{.route = settingsRoute, .label = QStringLiteral("Configurações"), .icon = ui::glyphs::settings,
                        .selectedIcon = ui::glyphs::settings.filled(), .railOrder = 9, .more = app::MorePlace{.order = 5}}},
    };
}

}  // namespace vorlek::features
