#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace vorlek {

// The stored choice of appearance, by name under the setting "theme".
enum class ThemePreference { system, light, dark };

QString themePreferenceName(ThemePreference theme);
// None for any text that is not exactly one of the names.
std::optional<ThemePreference> themePreferenceFromName(QStringView name);

}  // namespace vorlek
