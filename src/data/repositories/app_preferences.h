#pragma once

#include "core/date_time.h"
#include "data/repositories/theme_preference.h"
#include "domain/enums.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace vorlek {

// The preferences of the open profile with their defaults, read from the app_settings rows.
// Every key is read on its own: an unreadable text falls back to that key's default and
// leaves the others alone, so one bad imported value never makes a profile unusable.
class AppPreferences {
public:
    using SettingsMap = QMap<QString, QString>;

    // The defaults of an empty table.
    AppPreferences() = default;
    static AppPreferences fromMap(const SettingsMap &settings);

    const QString &userName() const { return _userName; }
    // Enabled modules, in the order of the enumeration.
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
    // A 32-bit ARGB colour.
    const std::optional<qint64> &themeColor() const { return _themeColor; }
    // Base64 PNG text.
    const std::optional<QString> &profilePhoto() const { return _profilePhoto; }

    bool has(AppModule module) const;
    // Whole days from the last backup to `now`, truncated toward zero; none without a backup.
    std::optional<qint64> daysSinceBackup(const DateTime &now) const;
    // A reminder of 0 days is off; otherwise due when no backup exists or it is old enough.
    bool backupOverdue(const DateTime &now) const;

    friend bool operator==(const AppPreferences &, const AppPreferences &) = default;

private:
    QString _userName;
    QList<AppModule> _modules;
    ThemePreference _theme = ThemePreference::system;
    bool _hideValues = false;
    std::optional<DateTime> _lastBackupAt;
    int _backupReminderDays = 7;
    int _autoLockMinutes = 5;
    bool _remindersEnabled = true;
    std::optional<QString> _autoBackupDir;
    int _autoBackupDays = 1;
    int _autoBackupKeep = 10;
    std::optional<DateTime> _autoBackupLastAt;
    std::optional<QString> _autoBackupError;
    std::optional<qint64> _themeColor;
    std::optional<QString> _profilePhoto;
};

// The enabled modules named in a stored `modules` text, in the order of the enumeration. A
// text that is not a JSON array reads as no module; elements that are not texts, or texts that
// name no module, are ignored.
QList<AppModule> parseModules(const QString &json);

// The stored text of a set of modules: a JSON array of their names without blanks, in the
// given order, each module once ("[]" for none).
QString modulesText(const QList<AppModule> &modules);

}  // namespace vorlek
