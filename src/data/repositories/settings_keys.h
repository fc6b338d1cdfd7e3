#pragma once

#include <QStringView>

namespace vorlek {

// The keys of the app_settings table, and the rule that decides which of them belong to this
// computer only: an automatic-backup folder, schedule, cloud link or dialog folder from another
// computer must never arrive here through a backup or a sync.
class SettingsKeys {
public:
    static constexpr QStringView userName = u"user_name";
    static constexpr QStringView modules = u"modules";
    static constexpr QStringView theme = u"theme";
    static constexpr QStringView hideValues = u"hide_values";
    static constexpr QStringView lastBackupAt = u"last_backup_at";
    static constexpr QStringView backupReminderDays = u"backup_reminder_days";
    static constexpr QStringView autoLockMinutes = u"auto_lock_minutes";
    static constexpr QStringView remindersEnabled = u"reminders_enabled";
    static constexpr QStringView autoBackupDir = u"auto_backup_dir";
    static constexpr QStringView autoBackupDays = u"auto_backup_days";
    static constexpr QStringView autoBackupKeep = u"auto_backup_keep";
    static constexpr QStringView autoBackupLastAt = u"auto_backup_last_at";
    static constexpr QStringView autoBackupError = u"auto_backup_error";
    static constexpr QStringView themeColor = u"theme_color";
    static constexpr QStringView profilePhoto = u"profile_photo";
    // Followed by a kind of file: the folder that a file dialog last chose for that kind here.
    static constexpr QStringView dialogFolderPrefix = u"dialog_folder_";

    static bool isDeviceOnly(QStringView key);
};

}  // namespace vorlek
