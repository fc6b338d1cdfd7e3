#pragma once

#include "data/database/app_database.h"
#include "data/repositories/app_preferences.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <span>

namespace vorlek {

// Writes single settings keys and streams every row of app_settings as AppPreferences. Each
// write is one statement; none opens a transaction.
class SettingsRepository {
public:
    explicit SettingsRepository(AppDatabase &db) : _db(db) {}

    // Emits the preferences at once and after every change of the table.
    Watch<AppSetting> watch(std::function<void(const AppPreferences &)> onPreferences,
        std::function<void(std::exception_ptr)> onError = {});
    // The preferences as they stand now.
    QCoro::Task<AppPreferences> read();
    // One key's stored text; none when the key has no row.
    QCoro::Task<std::optional<QString>> value(QString key);

    // Inserts the key, or replaces its value; updatedAt is now either way.
    QCoro::Task<void> set(QString key, QString value);
    QCoro::Task<void> setModules(QList<AppModule> modules);
    QCoro::Task<void> setUserName(QString name);
    QCoro::Task<void> setHideValues(bool hidden);
    QCoro::Task<void> setTheme(ThemePreference theme);

    static AppPreferences::SettingsMap toMap(std::span<const AppSetting> rows);

private:
    AppDatabase &_db;
};

}  // namespace vorlek
