/*
 * Checks how the text pairs of the settings table become typed preferences, how a module list is
 * written back as text, and which keys belong to one device. Reading goes through one static
 * function that takes the whole map and does not fail: a missing or unreadable value gives that
 * key's default and leaves the other keys alone. The backup reminder is then worked out from the
 * parsed preferences and a moment passed in by the caller, so these tests need neither a database
 * nor a running clock.
 */
#include "data/repositories/app_preferences.h"
#include "data/repositories/settings_keys.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

namespace vorlek {
namespace {

using Map = AppPreferences::SettingsMap;

TEST(AppPreferences, EmptyTableGivesTheDefaults)
{
    const auto preferences = AppPreferences::fromMap({});
    EXPECT_EQ(preferences.userName(), QString());
    EXPECT_TRUE(preferences.modules().isEmpty());
    EXPECT_EQ(preferences.theme(), ThemePreference::system);
    EXPECT_FALSE(preferences.hideValues());
    EXPECT_FALSE(preferences.lastBackupAt());
    EXPECT_EQ(preferences.backupReminderDays(), 7);
    EXPECT_EQ(preferences.autoLockMinutes(), 5);
    EXPECT_TRUE(preferences.remindersEnabled());
    EXPECT_FALSE(preferences.autoBackupDir());
    EXPECT_EQ(preferences.autoBackupDays(), 1);
    EXPECT_EQ(preferences.autoBackupKeep(), 10);
    EXPECT_FALSE(preferences.autoBackupLastAt());
    EXPECT_FALSE(preferences.autoBackupError());
    EXPECT_FALSE(preferences.themeColor());
    EXPECT_FALSE(preferences.profilePhoto());
    // A default-constructed object must equal one read from an empty map, so the defaults have to
    // agree in both ways of building it.
    EXPECT_EQ(preferences, AppPreferences());
}

// Matching is strict: "TRUE" is not read as true, and "0" is not read as false, so reminders keep
// their default of on. The digits 99999999999 exceed the 32-bit range and give the default 5, not
// a clipped number. An empty folder counts as no folder. The valid name next to them is still
// read.
TEST(AppPreferences, UnreadableTextsFallBackKeyByKey)
{
    const auto preferences = AppPreferences::fromMap({
        {"theme", "sepia"},
        {"hide_values", "TRUE"},
        {"reminders_enabled", "0"},
        {"backup_reminder_days", "abc"},
        {"auto_lock_minutes", "99999999999"},
        {"theme_color", "abc"},
        {"last_backup_at", "ontem"},
        {"auto_backup_dir", ""},
        {"user_name", "Ana"},
    });
    EXPECT_EQ(preferences.theme(), ThemePreference::system);
    EXPECT_FALSE(preferences.hideValues());
    EXPECT_TRUE(preferences.remindersEnabled());
    EXPECT_EQ(preferences.backupReminderDays(), 7);
    EXPECT_EQ(preferences.autoLockMinutes(), 5);
    EXPECT_FALSE(preferences.themeColor());
    EXPECT_FALSE(preferences.lastBackupAt());
    EXPECT_FALSE(preferences.autoBackupDir());
    EXPECT_EQ(preferences.userName(), "Ana");
}

TEST(AppPreferences, ReadsStoredValues)
{
    const auto preferences = AppPreferences::fromMap({
        {"theme", "dark"},
        {"hide_values", "true"},
        {"reminders_enabled", "false"},
        {"auto_lock_minutes", "15"},
        {"theme_color", "4294201630"},
        {"last_backup_at", "2025-03-01T14:05:09.120Z"},
        {"auto_backup_dir", "/home/ana/backups"},
        {"auto_backup_keep", "30"},
    });
    EXPECT_EQ(preferences.theme(), ThemePreference::dark);
    EXPECT_TRUE(preferences.hideValues());
    EXPECT_FALSE(preferences.remindersEnabled());
    EXPECT_EQ(preferences.autoLockMinutes(), 15);
    // This color value is above 2147483647, the largest signed 32-bit number, so it has to be read
    // with a wider type than the minute and day counts need.
    EXPECT_EQ(preferences.themeColor(), 4294201630LL);
    ASSERT_TRUE(preferences.lastBackupAt());
    EXPECT_EQ(*preferences.lastBackupAt(), DateTime::fromUtc(QDate(2025, 3, 1), QTime(14, 5, 9, 120)));
    EXPECT_EQ(preferences.autoBackupDir(), "/home/ana/backups");
    EXPECT_EQ(preferences.autoBackupKeep(), 30);
}

// Stored order does not matter on reading: "budget","bills" comes back as bills, budget. Inside an
// array, unknown names, items that are not text and repeats are dropped one by one. A text that is
// not a JSON array, or not JSON, gives an empty list.
TEST(AppPreferences, ModulesReadInEnumerationOrderAndNeverFail)
{
    struct Case {
        const char *stored;
        QList<AppModule> expected;
    };
    const Case cases[] = {
        {R"(["budget","bills","xyz"])", {AppModule::bills, AppModule::budget}},
        {R"(["goals",1,null,{"a":"cards"},"goals"])", {AppModule::goals}},
        {R"("bills")", {}},
        {R"({"bills":true})", {}},
        {"not json", {}},
        {"[]", {}},
    };
    for (const Case &c : cases) {
        const auto preferences = AppPreferences::fromMap({{"modules", QString::fromUtf8(c.stored)}});
        EXPECT_EQ(preferences.modules(), c.expected) << c.stored;
    }
    const auto both = AppPreferences::fromMap({{"modules", R"(["bills","goals"])"}});
    EXPECT_TRUE(both.has(AppModule::bills));
    EXPECT_TRUE(both.has(AppModule::goals));
    EXPECT_FALSE(both.has(AppModule::cards));
}

TEST(AppPreferences, ModulesTextKeepsGivenOrderWithoutBlanks)
{
    EXPECT_EQ(modulesText({AppModule::bills, AppModule::budget}), R"(["bills","budget"])");
    // Writing does not sort, unlike reading; a repeated module keeps its first place, so goals,
    // bills, goals becomes goals, bills.
    EXPECT_EQ(modulesText({AppModule::goals, AppModule::bills, AppModule::goals}), R"(["goals","bills"])");
    EXPECT_EQ(modulesText({}), "[]");
}

TEST(AppPreferences, BackupReminder)
{
    const DateTime now = DateTime::fromUtc(QDate(2025, 6, 10), QTime(12, 0));
    // An hour is 3,600,000,000 microseconds, which does not fit 32 bits, so the product has to
    // start from a 64-bit factor.
    const qint64 hour = qint64(3'600) * 1'000'000;
    const auto backupAt = [](const DateTime &at) {
        return AppPreferences::fromMap({{"last_backup_at", at.toIsoText()}});
    };

    // Zero days turns the reminder off, even though no backup has ever been made.
    EXPECT_FALSE(AppPreferences::fromMap({{"backup_reminder_days", "0"}}).backupOverdue(now));
    // With no backup on record and the default of 7 days, the reminder is due at once, while the
    // number of days stays empty because there is no date to count from.
    EXPECT_TRUE(AppPreferences::fromMap({}).backupOverdue(now));
    EXPECT_FALSE(AppPreferences::fromMap({}).daysSinceBackup(now));

    // 7 * 24 - 1 is 167 hours. Only whole days count, so this is 6 days, one short of the default
    // limit of 7.
    const auto almostAWeek = backupAt(now.addMicroseconds(-(7 * 24 - 1) * hour));
    EXPECT_EQ(almostAWeek.daysSinceBackup(now), 6);
    EXPECT_FALSE(almostAWeek.backupOverdue(now));

    // Exactly 168 hours makes 7 days, and reaching the limit is already overdue.
    const auto aWeek = backupAt(now.addMicroseconds(-7 * 24 * hour));
    EXPECT_EQ(aWeek.daysSinceBackup(now), 7);
    EXPECT_TRUE(aWeek.backupOverdue(now));
}

TEST(SettingsKeys, DeviceOnlyByPrefix)
{
    EXPECT_TRUE(SettingsKeys::isDeviceOnly(u"auto_backup_dir"));
    EXPECT_TRUE(SettingsKeys::isDeviceOnly(u"sync_refresh_token"));
    EXPECT_TRUE(SettingsKeys::isDeviceOnly(u"dialog_folder_backup"));
    EXPECT_FALSE(SettingsKeys::isDeviceOnly(u"theme_color"));
    // The key has "backup" inside it but does not begin with a device prefix, so it is not tied to
    // the device.
    EXPECT_FALSE(SettingsKeys::isDeviceOnly(u"last_backup_at"));
    // "_" is no wildcard here.
    EXPECT_FALSE(SettingsKeys::isDeviceOnly(u"autoXbackup_dir"));
    EXPECT_FALSE(SettingsKeys::isDeviceOnly(u"syncXtoken"));
}

}  // namespace
}  // namespace vorlek
