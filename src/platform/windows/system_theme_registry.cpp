#include "platform/windows/system_theme_registry.h"

#include <QSettings>

namespace vorlek::platform {

QCoro::Task<void> RegistrySystemTheme::refresh()
{
    const QSettings personalize(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
                                QSettings::NativeFormat);
    const QVariant lightApps = personalize.value(QStringLiteral("AppsUseLightTheme"));
    bool isNumber = false;
    const int value = lightApps.toInt(&isNumber);
    setColorScheme(lightApps.isValid() && isNumber && value == 0 ? ColorScheme::dark : ColorScheme::light);
    co_return;
}

std::unique_ptr<SystemTheme> createSystemTheme()
{
    return std::make_unique<RegistrySystemTheme>();
}

}  // namespace vorlek::platform
