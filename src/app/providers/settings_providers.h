#pragma once

#include "app/providers/async_value.h"
#include "app/providers/provider_container.h"
#include "data/repositories/app_preferences.h"
#include "data/repositories/settings_repository.h"

#include <memory>

namespace vorlek::app {

extern const Provider<std::shared_ptr<SettingsRepository>> settingsRepoProvider;
// The profile's preferences; the last ones stay readable through a later error.
extern const Provider<AsyncValue<AppPreferences>> preferencesProvider;
// Whether amounts are hidden; false until the preferences first arrive.
extern const Provider<bool> hideValuesProvider;

}  // namespace vorlek::app
