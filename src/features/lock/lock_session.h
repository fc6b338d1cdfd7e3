#pragma once

#include "shared/profile/profile_avatar.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <chrono>
#include <optional>
#include <variant>

namespace vorlek::features {

// The profiles the lock screen offers and the one it shows.
struct LockProfiles {
    QList<ui::ProfileFace> profiles;
    std::optional<QString> selectedId;

    std::optional<ui::ProfileFace> selected() const;
};

struct PinAccepted {};
struct PinRefused {
    // Wrong PINs since the last unlock, this one included.
    int failures = 0;
    // The wait this failure started; zero when none.
    std::chrono::microseconds wait{0};
};
struct PinMustWait {
    std::chrono::microseconds wait{0};
};
using PinOutcome = std::variant<PinAccepted, PinRefused, PinMustWait>;

// What the lock screen asks of the session, all about the selected profile.
class LockSession : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual LockProfiles profiles() const = 0;
    virtual QCoro::Task<PinOutcome> unlock(QString pin) = 0;
    // True when the device confirmed the user and the profile opened.
    virtual QCoro::Task<bool> unlockWithDevice() = 0;
    virtual QCoro::Task<bool> deviceUnlockEnabled() = 0;
    // What is left of the selected profile's lockout wait; zero when none runs.
    virtual QCoro::Task<std::chrono::microseconds> remainingWait() = 0;
    virtual void selectProfile(const QString &profileId) = 0;
    virtual QCoro::Task<void> startNewProfile() = 0;
    virtual QCoro::Task<void> wipeSelectedProfile() = 0;

signals:
    void changed();
};

}  // namespace vorlek::features
