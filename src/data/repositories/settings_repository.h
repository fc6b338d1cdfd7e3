#pragma once

#include "data/database/app_database.h"
#include "data/repositories/app_preferences.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>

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
    // One setting as it stands now.
    template <typename T>
    QCoro::Task<T> value(Setting<T> setting)
    {
        co_return setting.valueOf(co_await storedText(setting.key.toString()));
    }

    // Inserts the setting's row, or replaces its text; updatedAt is now either way.
    template <typename T>
    QCoro::Task<void> set(const Setting<T> &setting, std::type_identity_t<T> value)
    {
        return set(setting.key.toString(), setting.text(value));
    }
    // A key's text as given. The screenshot command still writes by key.
    QCoro::Task<void> set(QString key, QString value);
    // Kept for the screenshot command.
    QCoro::Task<void> setModules(QList<AppModule> modules) { return set(settings::modules, std::move(modules)); }

    static AppPreferences::SettingsMap toMap(std::span<const AppSetting> rows);

private:
    // None when the key has no row.
    QCoro::Task<std::optional<QString>> storedText(QString key);

    AppDatabase &_db;
};

}  // namespace vorlek
