/*
 * Maps each theme to its stored name and back through one table, so the two directions cannot
 * drift apart.
 */
#include "data/repositories/theme_preference.h"

#include <array>
#include <utility>

namespace vorlek {

namespace {

// A theme without an entry here would be written as "system", and changing a name makes the rows
// already stored under it unreadable.
constexpr std::array<std::pair<ThemePreference, const char16_t *>, 3> themeNames{{
    {ThemePreference::system, u"system"},
    {ThemePreference::light, u"light"},
    {ThemePreference::dark, u"dark"},
}};

}  // namespace

QString themePreferenceName(ThemePreference theme)
{
    for (const auto &[value, name] : themeNames) {
        if (value == theme) {
            return QString::fromUtf16(name);
        }
    }
    return QStringLiteral("system");
}

std::optional<ThemePreference> themePreferenceFromName(QStringView name)
{
    for (const auto &[value, stored] : themeNames) {
        if (name == QStringView(stored)) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace vorlek
