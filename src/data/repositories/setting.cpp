/*
 * Turns setting values into the text of their app_settings rows and back. Setting::valueOf calls a
 * parse only for a text that is there and not empty, and uses the setting's fallback when the
 * parse answers none. Both integer types share one reader, while themes and modules hand over to
 * named functions.
 */
#include "data/repositories/setting.h"

#include "core/errors.h"
#include "data/repositories/app_preferences.h"

#include <limits>

namespace vorlek {

namespace {

// toLongLong reports overflow through ok, so a number too large for qint64 gives none instead of
// 0. " 42 " gives 42, "4x" gives none.
std::optional<qint64> integerOf(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

}  // namespace

// The match is exact: "True" or "1" is none, and the setting's fallback applies.
std::optional<bool> SettingText<bool>::parse(const QString &text)
{
    if (text == u"true") {
        return true;
    }
    if (text == u"false") {
        return false;
    }
    return std::nullopt;
}

QString SettingText<bool>::format(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

std::optional<int> SettingText<int>::parse(const QString &text)
{
    const auto value = integerOf(text);
    // The range is checked before narrowing: 3000000000 fits qint64, but the cast to int would
    // change its value.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

QString SettingText<int>::format(int value)
{
    return QString::number(value);
}

std::optional<qint64> SettingText<qint64>::parse(const QString &text)
{
    return integerOf(text);
}

QString SettingText<qint64>::format(qint64 value)
{
    return QString::number(value);
}

std::optional<DateTime> SettingText<DateTime>::parse(const QString &text)
{
    try {
        return DateTime::parseIsoText(text);
    } catch (const VorlekError &) {
        return std::nullopt;
    }
}

QString SettingText<DateTime>::format(const DateTime &value)
{
    return value.toUtc().toIsoText();
}

std::optional<ThemePreference> SettingText<ThemePreference>::parse(const QString &text)
{
    return themePreferenceFromName(text);
}

QString SettingText<ThemePreference>::format(ThemePreference value)
{
    return themePreferenceName(value);
}

std::optional<QList<AppModule>> SettingText<QList<AppModule>>::parse(const QString &text)
{
    return parseModules(text);
}

QString SettingText<QList<AppModule>>::format(const QList<AppModule> &value)
{
    return modulesText(value);
}

}  // namespace vorlek
