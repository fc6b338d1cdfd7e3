#pragma once

#include "data/repositories/setting.h"

#include <QStringView>

namespace vorlek {

// The rule that decides which keys of app_settings belong to this computer only: an
// automatic-backup folder, schedule, cloud link or dialog folder from another computer must
// never arrive here through a backup or a sync.
class SettingsKeys {
public:
    static constexpr QStringView dialogFolderPrefix = u"dialog_folder_";
    // The screenshot command still writes this one by key.
    static constexpr QStringView autoBackupDir = u"auto_backup_dir";

    static bool isDeviceOnly(QStringView key);
};

// The settings of a profile, each declared once with its key, type and default; the keys and
// their texts are stored as they are in backups too. Those of a non-literal type are still
// constant-initialized, so no static constructor order can see them unset.
namespace settings {

inline constinit const Setting<QString> userName{u"user_name"};
// Enabled modules, in the order of the enumeration.
inline constinit const Setting<QList<AppModule>> modules{u"modules"};
inline constexpr Setting<ThemePreference> theme{u"theme", ThemePreference::system};
inline constexpr Setting<bool> hideValues{u"hide_values", false};
inline constexpr Setting<std::optional<DateTime>> lastBackupAt{u"last_backup_at"};
// Days without a backup before the reminder; 0 is never.
inline constexpr Setting<int> backupReminderDays{u"backup_reminder_days", 7};
inline constexpr Setting<int> autoLockMinutes{u"auto_lock_minutes", 5};
inline constexpr Setting<bool> remindersEnabled{u"reminders_enabled", true};
inline constinit const Setting<std::optional<QString>> autoBackupDir{SettingsKeys::autoBackupDir};
inline constexpr Setting<int> autoBackupDays{u"auto_backup_days", 1};
inline constexpr Setting<int> autoBackupKeep{u"auto_backup_keep", 10};
inline constexpr Setting<std::optional<DateTime>> autoBackupLastAt{u"auto_backup_last_at"};
inline constinit const Setting<std::optional<QString>> autoBackupError{u"auto_backup_error"};
// A 32-bit ARGB colour.
inline constexpr Setting<std::optional<qint64>> themeColor{u"theme_color"};
// Base64 PNG text.
inline constinit const Setting<std::optional<QString>> profilePhoto{u"profile_photo"};
// The folder that a file dialog last chose, by kind of file.
inline constinit const Setting<QString> dialogFolderBackup{u"dialog_folder_backup"};
inline constinit const Setting<QString> dialogFolderSpreadsheet{u"dialog_folder_spreadsheet"};
inline constinit const Setting<QString> dialogFolderPhoto{u"dialog_folder_photo"};
inline constinit const Setting<QString> dialogFolderAutoBackup{u"dialog_folder_auto_backup"};

}  // namespace settings

}  // namespace vorlek
