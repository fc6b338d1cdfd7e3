#include "data/repositories/app_preferences.h"

#include "core/errors.h"
#include "data/repositories/settings_keys.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace vorlek {

namespace {

constexpr qint64 microsecondsPerDay = qint64(86'400) * 1'000'000;

// A stored empty text reads exactly like an absent key.
std::optional<QString> textOf(const AppPreferences::SettingsMap &settings, QStringView key)
{
    const auto found = settings.constFind(key.toString());
    if (found == settings.constEnd() || found->isEmpty()) {
        return std::nullopt;
    }
    return *found;
}

std::optional<qint64> integerOf(const AppPreferences::SettingsMap &settings, QStringView key)
{
    const auto text = textOf(settings, key);
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

int smallIntegerOf(const AppPreferences::SettingsMap &settings, QStringView key, int fallback)
{
    const auto value = integerOf(settings, key);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return fallback;
    }
    return static_cast<int>(*value);
}

std::optional<DateTime> dateTimeOf(const AppPreferences::SettingsMap &settings, QStringView key)
{
    const auto text = textOf(settings, key);
    if (!text) {
        return std::nullopt;
    }
    try {
        return DateTime::parseIsoText(*text);
    } catch (const VorlekError &) {
        return std::nullopt;
    }
}

}  // namespace

QList<AppModule> parseModules(const QString &json)
{
    const auto parsed = nlohmann::json::parse(json.toStdString(), nullptr, false);
    QList<AppModule> modules;
    if (!parsed.is_array()) {
        return modules;
    }
    for (const AppModule module : enumValues<AppModule>()) {
        const std::string name = enumName(module).toStdString();
        const bool named = std::any_of(parsed.begin(), parsed.end(), [&name](const nlohmann::json &element) {
            return element.is_string() && element.get_ref<const std::string &>() == name;
        });
        if (named) {
            modules.append(module);
        }
    }
    return modules;
}

QString modulesText(const QList<AppModule> &modules)
{
    auto array = nlohmann::json::array();
    QList<AppModule> written;
    for (const AppModule module : modules) {
        if (!written.contains(module)) {
            written.append(module);
            array.push_back(enumName(module).toStdString());
        }
    }
    return QString::fromStdString(array.dump());
}

AppPreferences AppPreferences::fromMap(const SettingsMap &settings)
{
    AppPreferences preferences;
    preferences._userName = settings.value(SettingsKeys::userName.toString());
    if (const auto modules = textOf(settings, SettingsKeys::modules)) {
        preferences._modules = parseModules(*modules);
    }
    if (const auto theme = textOf(settings, SettingsKeys::theme)) {
        preferences._theme = themePreferenceFromName(*theme).value_or(ThemePreference::system);
    }
    preferences._hideValues = settings.value(SettingsKeys::hideValues.toString()) == u"true";
    preferences._lastBackupAt = dateTimeOf(settings, SettingsKeys::lastBackupAt);
    preferences._backupReminderDays = smallIntegerOf(settings, SettingsKeys::backupReminderDays, 7);
    preferences._autoLockMinutes = smallIntegerOf(settings, SettingsKeys::autoLockMinutes, 5);
    preferences._remindersEnabled = settings.value(SettingsKeys::remindersEnabled.toString()) != u"false";
    preferences._autoBackupDir = textOf(settings, SettingsKeys::autoBackupDir);
    preferences._autoBackupDays = smallIntegerOf(settings, SettingsKeys::autoBackupDays, 1);
    preferences._autoBackupKeep = smallIntegerOf(settings, SettingsKeys::autoBackupKeep, 10);
    preferences._autoBackupLastAt = dateTimeOf(settings, SettingsKeys::autoBackupLastAt);
    preferences._autoBackupError = textOf(settings, SettingsKeys::autoBackupError);
    preferences._themeColor = integerOf(settings, SettingsKeys::themeColor);
    preferences._profilePhoto = textOf(settings, SettingsKeys::profilePhoto);
    return preferences;
}

bool AppPreferences::has(AppModule module) const
{
    return _modules.contains(module);
}

std::optional<qint64> AppPreferences::daysSinceBackup(const DateTime &now) const
{
    if (!_lastBackupAt) {
        return std::nullopt;
    }
    return (now.microsecondsSinceEpoch() - _lastBackupAt->microsecondsSinceEpoch()) / microsecondsPerDay;
}

bool AppPreferences::backupOverdue(const DateTime &now) const
{
    if (_backupReminderDays <= 0) {
        return false;
    }
    const auto days = daysSinceBackup(now);
    return !days || *days >= _backupReminderDays;
}

}  // namespace vorlek
