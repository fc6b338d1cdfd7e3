#include "platform/windows/system_theme_registry.h"

#include "platform/windows/personalize_registry.h"

namespace vorlek::platform {

QCoro::Task<void> RegistrySystemTheme::refresh()
{
    const auto appsUseLightTheme = readAppsUseLightTheme();
    setColorScheme(appsUseLightTheme && *appsUseLightTheme == 0 ? ColorScheme::dark : ColorScheme::light);
    co_return;
}

std::unique_ptr<SystemTheme> createSystemTheme()
{
    return std::make_unique<RegistrySystemTheme>();
}

}  // namespace vorlek::platform
