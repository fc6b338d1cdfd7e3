/*
 * Builds the settings repository over the open database, streams the preferences from it and
 * derives the hidden-amounts flag from the latest ones.
 */
#include "app/providers/settings_providers.h"

#include "app/providers/database_provider.h"
#include "app/providers/provider_sources.h"

namespace vorlek::app {

const Provider<std::shared_ptr<SettingsRepository>> settingsRepoProvider{
    "settingsRepo", [](auto &ref) { return repositoryOver<SettingsRepository>(ref.watch(databaseProvider)); }};

const Provider<AsyncValue<AppPreferences>> preferencesProvider{"preferences", [](auto &ref) {
    auto repository = ref.watch(settingsRepoProvider);
    // Taking only two callbacks makes `streamInto` start the watch without a release callback.
    return streamInto(ref, [repository](auto onPreferences, auto onError) {
        return repository->watch(std::move(onPreferences), std::move(onError));
    });
}};

const Provider<bool> hideValuesProvider{"hideValues", [](auto &ref) {
    // `watchAsync` turns a throwing provider into an error without a value, which reads as false
    // here.
    const auto preferences = watchAsync(ref, preferencesProvider);
    return preferences.hasValue() && preferences.latest()->hideValues();
}};

}  // namespace vorlek::app
