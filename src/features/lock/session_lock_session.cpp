/*
 * Answers the lock screen from the app's SessionController. State is read from the controller at
 * each call, so nothing is cached, and its results are translated into the lock screen's own
 * types. The coroutines touch no member after their await.
 */
#include "features/lock/session_lock_session.h"

namespace vorlek::features {

SessionLockSession::SessionLockSession(app::SessionController &session, std::shared_ptr<const Clock> clock,
                                       QObject *parent)
    : LockSession(parent), _session(session), _clock(std::move(clock))
{
    // Relays the controller's signal as changed; the connection ends with this object.
    connect(&_session, &app::SessionController::stateChanged, this, &LockSession::changed);
}

LockProfiles SessionLockSession::profiles() const
{
    LockProfiles result;
    const app::SessionState &state = _session.state();
    for (const ProfileInfo &profile : state.profiles.profiles) {
        result.profiles.append(ui::faceOf(profile));
    }
    result.selectedId = state.selectedId;
    return result;
}

QCoro::Task<PinOutcome> SessionLockSession::unlock(QString pin)
{
    // The adapter goes with its page, which an unlock or a lock may delete before this resumes.
    const std::shared_ptr<const Clock> clock = _clock;
    const app::UnlockResult result = co_await _session.unlock(std::move(pin));
    if (const auto *wrong = std::get_if<app::UnlockWrongPin>(&result)) {
        // The wait is reckoned after the check has finished, so it is what remains at that moment.
        co_return PinRefused{wrong->attempts.failures(), wrong->attempts.remaining(clock->nowLocal())};
    }
    if (const auto *mustWait = std::get_if<app::UnlockMustWait>(&result)) {
        co_return PinMustWait{mustWait->wait};
    }
    // Whatever is neither a wrong PIN nor a wait counts as accepted.
    co_return PinAccepted{};
}

QCoro::Task<bool> SessionLockSession::unlockWithDevice()
{
    const std::optional<app::UnlockResult> result = co_await _session.unlockWithDevice();
    // Both an empty result and one other than success give false.
    co_return result && std::holds_alternative<app::UnlockSuccess>(*result);
}

QCoro::Task<bool> SessionLockSession::deviceUnlockEnabled()
{
    co_return co_await _session.deviceUnlockEnabled();
}

QCoro::Task<std::chrono::microseconds> SessionLockSession::remainingWait()
{
    // Copied before the await for the same reason as in unlock: the adapter may be gone on
    // resuming.
    const std::shared_ptr<const Clock> clock = _clock;
    const PinAttempts attempts = co_await _session.readAttempts();
    co_return attempts.remaining(clock->nowLocal());
}

void SessionLockSession::selectProfile(const QString &profileId)
{
    _session.selectProfile(profileId);
}

QCoro::Task<void> SessionLockSession::startNewProfile()
{
    co_await _session.startNewProfile();
}

QCoro::Task<void> SessionLockSession::wipeSelectedProfile()
{
    co_await _session.wipeSelectedProfile();
}

}  // namespace vorlek::features
