#include "data/repositories/settings_repository.h"

#include "data/repositories/settings_keys.h"

namespace vorlek {

AppPreferences::SettingsMap SettingsRepository::toMap(std::span<const AppSetting> rows)
{
    AppPreferences::SettingsMap map;
    for (const AppSetting &row : rows) {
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

QCoro::Task<std::optional<QString>> SettingsRepository::value(QString key)
{
    const auto rows = co_await _db.select<AppSetting>(Query{.where = QStringLiteral("key = ?"), .args = {key}});
    if (rows.empty()) {
        co_return std::nullopt;
    }
    co_return rows.front().value;
}

QCoro::Task<void> SettingsRepository::set(QString key, QString value)
{
    const DateTime now = _db.clock().nowUtc();
    co_await _db.upsert(AppSettingsCompanion::insert(key, value, now));
}

QCoro::Task<void> SettingsRepository::setModules(QList<AppModule> modules)
{
    return set(SettingsKeys::modules.toString(), modulesText(modules));
}

QCoro::Task<void> SettingsRepository::setUserName(QString name)
{
    return set(SettingsKeys::userName.toString(), name.trimmed());
}

QCoro::Task<void> SettingsRepository::setHideValues(bool hidden)
{
    return set(SettingsKeys::hideValues.toString(), hidden ? QStringLiteral("true") : QStringLiteral("false"));
}

QCoro::Task<void> SettingsRepository::setTheme(ThemePreference theme)
{
    return set(SettingsKeys::theme.toString(), themePreferenceName(theme));
}

}  // namespace vorlek
