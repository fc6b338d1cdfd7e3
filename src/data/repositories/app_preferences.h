#pragma once

#include "data/repositories/settings_keys.h"

#include <QList>
#include <QString>

#include <optional>

namespace vorlek {

// The preferences of the open profile, read from the app_settings rows as the settings declare
// them: an unreadable text falls back to that key's default and leaves the others alone, so one
// bad imported value never makes a profile unusable.
class AppPreferences {
public:
    using SettingsMap = vorlek::SettingsMap;

    // The defaults of an empty table.
    AppPreferences() = default;
    static AppPreferences fromMap(const SettingsMap &settings);

    const QString &userName() const { return _userName; }
    const QList<AppModule> &modules() const { return _modules; }
    ThemePreference theme() const { return _theme; }
    bool hideValues() const { return _hideValues; }
    const std::optional<DateTime> &lastBackupAt() const { return _lastBackupAt; }
    int backupReminderDays() const { return _backupReminderDays; }
    int autoLockMinutes() const { return _autoLockMinutes; }
    bool remindersEnabled() const { return _remindersEnabled; }
    const std::optional<QString> &autoBackupDir() const { return _autoBackupDir; }
    int autoBackupDays() const { return _autoBackupDays; }
    int autoBackupKeep() const { return _autoBackupKeep; }
    const std::optional<DateTime> &autoBackupLastAt() const { return _autoBackupLastAt; }
    const std::optional<QString> &autoBackupError() const { return _autoBackupError; }
    const std::optional<qint64> &themeColor() const { return _themeColor; }
    const std::optional<QString> &profilePhoto() const { return _profilePhoto; }

    bool has(AppModule module) const;
    // Whole days from the last backup to `now`, truncated toward zero; none without a backup.
    std::optional<qint64> daysSinceBackup(const DateTime &now) const;
    // A reminder of 0 days is off; otherwise due when no backup exists or it is old enough.
    bool backupOverdue(const DateTime &now) const;

    friend bool operator==(const AppPreferences &, const AppPreferences &) = default;

private:
    QString _userName = settings::userName.fallback;
    QList<AppModule> _modules = settings::modules.fallback;
    ThemePreference _theme = settings::theme.fallback;
    bool _hideValues = settings::hideValues.fallback;
    std::optional<DateTime> _lastBackupAt = settings::lastBackupAt.fallback;
    int _backupReminderDays = settings::backupReminderDays.fallback;
    int _autoLockMinutes = settings::autoLockMinutes.fallback;
    bool _remindersEnabled = settings::remindersEnabled.fallback;
    std::optional<QString> _autoBackupDir = settings::autoBackupDir.fallback;
    int _autoBackupDays = settings::autoBackupDays.fallback;
    int _autoBackupKeep = settings::autoBackupKeep.fallback;
    std::optional<DateTime> _autoBackupLastAt = settings::autoBackupLastAt.fallback;
    std::optional<QString> _autoBackupError = settings::autoBackupError.fallback;
    std::optional<qint64> _themeColor = settings::themeColor.fallback;
    std::optional<QString> _profilePhoto = settings::profilePhoto.fallback;
};

// The enabled modules named in a stored `modules` text, in the order of the enumeration. A
// text that is not a JSON array reads as no module; elements that are not texts, or texts that
// name no module, are ignored.
QList<AppModule> parseModules(const QString &json);

// The stored text of a set of modules: a JSON array of their names without blanks, in the
// given order, each module once ("[]" for none).
QString modulesText(const QList<AppModule> &modules);

}  // namespace vorlek
