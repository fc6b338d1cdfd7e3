#pragma once

#include "app/session/session_state.h"
#include "data/backup/backup_data.h"
#include "domain/enums.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace vorlek::features {

// What the wizard hands over: the session's own record.
using OnboardingData = app::OnboardingData;

// The part of the session the wizard talks to, so that its steps run over a fake in tests.
class OnboardingSession {
public:
    virtual ~OnboardingSession() = default;

    // True while a further profile is being set up next to existing ones.
    virtual bool canCancelSetup() const = 0;
    // Creates and opens the profile; any failure reaches the caller. Runs to its end even when
    // the wizard is gone in between.
    virtual QCoro::Task<void> createProfile(OnboardingData data) = 0;
    virtual void cancelNewProfile() = 0;
    // Creates a profile from a decrypted backup under the PIN and opens it; the same rules.
    virtual QCoro::Task<void> restoreProfile(BackupData backup, QString pin) = 0;
};

}  // namespace vorlek::features
