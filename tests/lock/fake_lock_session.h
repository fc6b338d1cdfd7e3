/*
 * Stands in for the real session behind the lock page, so tests can set profiles, PIN, waits and
 * failures directly and read back what the page asked for. An unlock records the PIN, optionally
 * waits at the gate, raises a prepared error, and only then looks at the remaining wait and the
 * PIN itself. Waits are kept per profile as end times on a shared clock that the test moves by
 * hand. Changes of selection made through the methods emit the changed signal; a test that assigns
 * the state directly has to emit it itself.
 */
#pragma once

#include "core/clock.h"
#include "core/errors.h"
#include "features/lock/lock_session.h"

#include <QCoroSignal>
#include <QHash>
#include <QSet>

#include <memory>
#include <stdexcept>

namespace vorlek::test {

// Holds an unlock until `release`, so that a test can act while the pad waits.
class Gate : public QObject {
    Q_OBJECT

public:
    void release() { emit released(); }

signals:
    void released();
};

// A session over a few profiles in memory, with the lockout table's first waits.
class FakeLockSession : public features::LockSession {
public:
    explicit FakeLockSession(std::shared_ptr<FixedClock> clock) : _clock(std::move(clock)) {}

    // Open to the tests, which fill it before the page is built or replace it later.
    features::LockProfiles state;
    QString rightPin = QStringLiteral("123456");
    bool deviceEnabled = false;
    bool deviceConfirms = false;
    // Raised by the device check, as a failing system service would.
    bool deviceFails = false;
    // Raised as a plain runtime error with a technical text, unlike unlockError, whose text is
    // meant for the user.
    bool failUnlock = false;
    // Raised as the pt-BR StateError an unlock can end with (file gone, store refused).
    std::optional<QString> unlockError;
    // Profiles with device unlock on, besides every profile while deviceEnabled.
    QSet<QString> deviceProfiles;
    // Not owned. While null, an unlock never suspends and finishes within the call that starts it.
    Gate *holdUnlock = nullptr;
    QStringList pinsTried;
    int wipes = 0;
    int newProfiles = 0;
    bool unlocked = false;

    // Counts from the clock's present time and replaces an earlier wait. A wait of zero ends at
    // once.
    void setWait(const QString &id, std::chrono::seconds wait)
    {
        _lockedUntil[id] = _clock->nowUtc().addMicroseconds(std::chrono::microseconds(wait).count());
    }

    features::LockProfiles profiles() const override { return state; }

    // The PIN is taken by value because the coroutine may be suspended at the gate after the
    // caller's string is gone.
    QCoro::Task<features::PinOutcome> unlock(QString pin) override
    {
        // Recorded before anything can fail, so refused, failing and waiting attempts are listed
        // too.
        pinsTried.append(pin);
        if (holdUnlock != nullptr) {
            co_await qCoro(holdUnlock, &Gate::released);
        }
        // Prepared errors come before the PIN check, so they neither count as a wrong PIN nor
        // start a wait.
        if (failUnlock) {
            throw std::runtime_error("SQLite sem criptografia");
        }
        if (unlockError) {
            throw StateError(*unlockError);
        }
        // Read after the gate, so a selection made during the hold decides which profile is
        // checked.
        const QString id = state.selectedId.value_or(QString());
        // While a wait runs even the right PIN is turned away, and the attempt does not raise the
        // failure count.
        if (const auto left = remaining(id); left > std::chrono::microseconds::zero()) {
            co_return features::PinMustWait{left};
        }
        if (pin == rightPin) {
            unlocked = true;
            co_return features::PinAccepted{};
        }
        const int failures = ++_failures[id];
        // The first four failures cost nothing. The fifth shifts 30 by 0 and gives 30 s, the sixth
        // gives 60 s and the seventh 120 s.
        const auto wait = failures < 5 ? std::chrono::seconds(0) : std::chrono::seconds(30 << (failures - 5));
        setWait(id, wait);
        co_return features::PinRefused{failures, wait};
    }

    QCoro::Task<bool> unlockWithDevice() override
    {
        if (deviceFails) {
            throw std::runtime_error("org.freedesktop.PolicyKit1 unavailable");
        }
        co_return deviceConfirms;
    }
    QCoro::Task<bool> deviceUnlockEnabled() override
    {
        // With nothing selected the lookup uses an empty id, so the general switch decides unless
        // a test lists that id.
        co_return deviceEnabled || deviceProfiles.contains(state.selectedId.value_or(QString()));
    }
    QCoro::Task<std::chrono::microseconds> remainingWait() override
    {
        co_return remaining(state.selectedId.value_or(QString()));
    }

    void selectProfile(const QString &profileId) override
    {
        state.selectedId = profileId;
        emit changed();
    }

    QCoro::Task<void> startNewProfile() override
    {
        ++newProfiles;
        co_return;
    }

    QCoro::Task<void> wipeSelectedProfile() override
    {
        ++wipes;
        // An absent selection equals no id, so nothing is removed in that case.
        state.profiles.removeIf([this](const ui::ProfileFace &face) { return face.id == state.selectedId; });
        // The first profile left becomes the selected one, or none when the list is empty. This is
        // settled before the signal, so listeners see the final state.
        state.selectedId = state.profiles.isEmpty() ? std::nullopt : std::optional(state.profiles.front().id);
        emit changed();
        co_return;
    }

private:
    // Zero for a profile that never had a wait and for one whose wait is over; the result is never
    // negative.
    std::chrono::microseconds remaining(const QString &id) const
    {
        const auto found = _lockedUntil.constFind(id);
        if (found == _lockedUntil.constEnd()) {
            return std::chrono::microseconds::zero();
        }
        const qint64 left = found->microsecondsSinceEpoch() - _clock->nowUtc().microsecondsSinceEpoch();
        return std::chrono::microseconds(std::max<qint64>(0, left));
    }

    // Shared with the test and the page, so that moving it once shortens the wait for both.
    std::shared_ptr<FixedClock> _clock;
    QHash<QString, int> _failures;
    QHash<QString, DateTime> _lockedUntil;
};

}  // namespace vorlek::test
