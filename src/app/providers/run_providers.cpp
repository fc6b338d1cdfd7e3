/*
 * Declares the services that live for the whole run and the provider that turns the open profile
 * into scheduled bill reminders. The service providers throw until the root overrides them. The
 * reminder provider watches the session, the preferences and the due dates, builds a signed plan
 * from them, and hands it to the scheduler after a quiet period. The signature is kept in the
 * scheduler, so it outlasts the provider's rebuilds and stops an unchanged plan from being written
 * twice.
 */
#include "app/providers/run_providers.h"

#include "shared/ui/detached_task.h"
#include "app/providers/bills_providers.h"
#include "app/providers/settings_providers.h"
#include "domain/reminder_rules.h"

#include <QTimer>

#include <stdexcept>

namespace vorlek::app {

namespace {

template<typename T>
T notConfigured(Ref<T> &)
{
    // Throwing makes a missing override show at the first read instead of passing a null pointer
    // on.
    throw std::logic_error("a whole-run service was used before the root set it up");
}

}  // namespace

const Provider<std::shared_ptr<SessionController>> sessionProvider{"session", notConfigured<std::shared_ptr<SessionController>>, true};
const Provider<std::shared_ptr<const Clock>> clockProvider{"clock", notConfigured<std::shared_ptr<const Clock>>, true};
const Provider<std::shared_ptr<ReminderScheduler>> reminderSchedulerProvider{"reminderScheduler", notConfigured<std::shared_ptr<ReminderScheduler>>, true};
const Provider<std::shared_ptr<UpdateCheck>> updateCheckProvider{"updateCheck", notConfigured<std::shared_ptr<UpdateCheck>>, true};
const Provider<std::shared_ptr<platform::UrlOpener>> urlOpenerProvider{"urlOpener", notConfigured<std::shared_ptr<platform::UrlOpener>>, true};
const Provider<std::shared_ptr<platform::AutoLockPause>> autoLockPauseProvider{"autoLockPause", notConfigured<std::shared_ptr<platform::AutoLockPause>>, true};

// The int carries nothing: every path returns 0, and the work is a side effect of the build.
const Provider<int> reminderSyncProvider{"reminderSync", [](Ref<int> &ref) {
    const auto session = ref.watch(sessionProvider);
    const SessionState &state = session->state();
    // Leaving here cancels nothing, so a locked profile keeps the reminders already written.
    if (!state.selectedId || state.status != SessionStatus::unlocked) {
        return 0;
    }
    std::optional<AppPreferences> preferences;
    try {
        preferences = ref.watch(preferencesProvider).latest();
    } catch (...) {
    }
    if (!preferences) {
        return 0;
    }
    // Until the due dates are known the reminders already written stay as they are.
    const auto &dueDates = ref.watch(dueDatesProvider);
    if (!dueDates.hasValue()) {
        return 0;
    }
    const auto clock = ref.read(clockProvider);
    std::vector<ReminderNotice> notices;
    // With reminders switched off the plan stays empty but still goes on to the scheduler, which
    // then removes the pending ones.
    if (preferences->remindersEnabled()) {
        notices = reminderPlan(std::vector<QDate>(dueDates.latest()->begin(), dueDates.latest()->end()), clock->nowLocal().toQDateTime());
    }
    const QString profileId = *state.selectedId;
    const auto profile = state.profile();
    const int profileCount = static_cast<int>(state.profiles.profiles.size());
    const QString title = reminderTitle(profileCount, profile ? profile->name : QString());
    auto scheduler = ref.read(reminderSchedulerProvider);
    const QString signature = reminderSignature(profileId, title, notices);
    // The previous build's timer is already stopped by now, so a change undone within the debounce
    // writes nothing.
    if (signature == scheduler->lastSignature()) {
        return 0;
    }
    // Only a state that stays unchanged for the debounce is written; the timer dies with this build.
    auto timer = std::make_shared<QTimer>();
    timer->setSingleShot(true);
    // Everything is captured by value because the timer fires after this build has returned.
    QObject::connect(timer.get(), &QTimer::timeout, [scheduler, profileId, notices, title, signature, profileCount] {
        scheduler->setLastSignature(signature);
        ui::startDetached(scheduler->reschedule(profileId, notices, profileCount < 2 ? std::nullopt : std::optional<QString>(title)),
                      "lembretes");
    });
    timer->start(reminderDebounce);
    // This callback also holds the last reference to the timer; without it the timer would be
    // destroyed on return and never fire.
    ref.onDispose([timer] { timer->stop(); });
    return 0;
}};

}  // namespace vorlek::app
