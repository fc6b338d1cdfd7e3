#pragma once

// Providers that live for the whole run. The root gives each its value once at start-up
// (`ProviderContainer::overrideWith`); tests give fakes the same way.

#include "app/auto_lock_guard.h"
#include "app/providers/provider_container.h"
#include "app/reminders/reminder_scheduler.h"
#include "app/session/session_controller.h"
#include "app/update_check.h"
#include "core/clock.h"
#include "platform/url_opener.h"

#include <memory>

namespace vorlek::app {

extern const Provider<std::shared_ptr<SessionController>> sessionProvider;
extern const Provider<std::shared_ptr<const Clock>> clockProvider;
extern const Provider<std::shared_ptr<ReminderScheduler>> reminderSchedulerProvider;
extern const Provider<std::shared_ptr<UpdateCheck>> updateCheckProvider;
extern const Provider<std::shared_ptr<platform::UrlOpener>> urlOpenerProvider;
extern const Provider<std::shared_ptr<platform::AutoLockPause>> autoLockPauseProvider;

// Keeps the system's bill reminders in line with the open profile while watched (by the shell).
extern const Provider<int> reminderSyncProvider;

inline constexpr std::chrono::milliseconds reminderDebounce{2000};

}  // namespace vorlek::app
