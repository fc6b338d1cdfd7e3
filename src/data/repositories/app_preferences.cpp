/*
 * Converts stored setting texts into typed preferences, turns module lists into JSON and back, and
 * works out whether a backup is due. fromMap lets each setting read its own value from the map.
 * The current time is passed in by the caller, so the backup answers depend only on it and the
 * loaded values.
 */
#include "data/repositories/app_preferences.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vorlek {

namespace {

constexpr qint64 microsecondsPerDay = qint64(86'400) * 1'000'000;

}  // namespace

QList<AppModule> parseModules(const QString &json)
{
    // The last argument turns off exceptions: malformed JSON gives a discarded value, which is not
    // an array and so ends in the empty list below.
    const auto parsed = nlohmann::json::parse(json.toStdString(), nullptr, false);
    QList<AppModule> modules;
    if (!parsed.is_array()) {
        return modules;
    }
    // Looping over the enumeration instead of the array fixes the order of the result and lets a
    // name that is stored twice count once.
    for (const AppModule module : enumValues<AppModule>()) {
        const std::string name = enumName(module).toStdString();
        const bool named = std::any_of(parsed.begin(), parsed.end(), [&name](const nlohmann::json &element) {
            // The type test must come first, because get_ref throws on an element that is not a
            // string.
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
        // The first occurrence decides the position; later repeats are dropped.
        if (!written.contains(module)) {
            written.append(module);
            array.push_back(enumName(module).toStdString());
        }
    }
    return QString::fromStdString(array.dump());
}

AppPreferences AppPreferences::fromMap(const SettingsMap &stored)
{
    AppPreferences preferences;
    preferences._userName = settings::userName.read(stored);
    preferences._modules = settings::modules.read(stored);
    preferences._theme = settings::theme.read(stored);
    preferences._hideValues = settings::hideValues.read(stored);
    preferences._lastBackupAt = settings::lastBackupAt.read(stored);
    preferences._backupReminderDays = settings::backupReminderDays.read(stored);
    preferences._autoLockMinutes = settings::autoLockMinutes.read(stored);
    preferences._remindersEnabled = settings::remindersEnabled.read(stored);
    preferences._autoBackupDir = settings::autoBackupDir.read(stored);
    preferences._autoBackupDays = settings::autoBackupDays.read(stored);
    preferences._autoBackupKeep = settings::autoBackupKeep.read(stored);
    preferences._autoBackupLastAt = settings::autoBackupLastAt.read(stored);
    preferences._autoBackupError = settings::autoBackupError.read(stored);
    preferences._themeColor = settings::themeColor.read(stored);
    preferences._profilePhoto = settings::profilePhoto.read(stored);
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
    // Integer division drops the part day: 47 hours give 1. A last backup dated two days after
    // `now` gives -2.
    return (now.microsecondsSinceEpoch() - _lastBackupAt->microsecondsSinceEpoch()) / microsecondsPerDay;
}

bool AppPreferences::backupOverdue(const DateTime &now) const
{
    if (_backupReminderDays <= 0) {
        return false;
    }
    const auto days = daysSinceBackup(now);
    // With a reminder of 7 days, a backup 6 days and 23 hours old counts as 6 and is not yet due;
    // at 7 full days it is.
    return !days || *days >= _backupReminderDays;
}

}  // namespace vorlek
