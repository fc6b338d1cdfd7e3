/*
 * Moves settings between app_settings and AppPreferences. The watch and the one-time read both
 * pass the whole table through toMap and AppPreferences::fromMap, so they agree on what a row
 * means. A single setting is looked up by storedText, and every write ends in the same upsert,
 * stamped by the database's clock.
 */
#include "data/repositories/settings_repository.h"

#include "data/repositories/settings_keys.h"

namespace vorlek {

AppPreferences::SettingsMap SettingsRepository::toMap(std::span<const AppSetting> rows)
{
    AppPreferences::SettingsMap map;
    for (const AppSetting &row : rows) {
        // A key met twice keeps the value of the later row.
        map.insert(row.key, row.value);
    }
    return map;
}

Watch<AppSetting> SettingsRepository::watch(std::function<void(const AppPreferences &)> onPreferences,
    std::function<void(std::exception_ptr)> onError)
{
    return _db.watch<AppSetting>(
        Query{},
        [onPreferences = std::move(onPreferences)](const QList<AppSetting> &rows) {
            onPreferences(AppPreferences::fromMap(toMap(rows)));
        },
        std::move(onError));
}

QCoro::Task<AppPreferences> SettingsRepository::read()
{
    const auto rows = co_await _db.select<AppSetting>();
    co_return AppPreferences::fromMap(toMap(rows));
}

QCoro::Task<std::optional<QString>> SettingsRepository::storedText(QString key)
{
    const auto rows = co_await _db.select<AppSetting>(Query{.where = QStringLiteral("key = ?"), .args = {key}});
    if (rows.empty()) {
        co_return std::nullopt;
    }
    co_return rows.front().value;
}

QCoro::Task<void> SettingsRepository::set(QString key, QString value)
{
    // A user name is stored without the blanks around it, however it was typed.
    if (key == settings::userName.key) {
        // The typed set ends in this overload too, so both ways of writing trim the name.
        value = value.trimmed();
    }
    const DateTime now = _db.clock().nowUtc();
    co_await _db.upsert(AppSettingsCompanion::insert(key, value, now));
}

}  // namespace vorlek
