#pragma once

#include "app/session/session_status.h"
#include "data/database/app_database.h"
#include "data/vault/profile_list.h"
#include "data/vault/profile_registry.h"
#include "domain/enums.h"
#include "domain/pin_lockout.h"

#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

namespace vorlek::app {

// The whole session as one value: every change replaces it. The database is present exactly
// while the status is unlocked.
struct SessionState {
    SessionStatus status = SessionStatus::loading;
    ProfileList profiles;
    std::optional<QString> selectedId;
    std::shared_ptr<AppDatabase> database;

    std::optional<ProfileInfo> profile() const
    {
        return selectedId ? profiles.byId(*selectedId) : std::nullopt;
    }
    bool canCancelSetup() const { return status == SessionStatus::needsSetup && !profiles.isEmpty(); }
};

struct UnlockSuccess {};
struct UnlockWrongPin {
    PinAttempts attempts;
};
struct UnlockMustWait {
    std::chrono::microseconds wait;
};
using UnlockResult = std::variant<UnlockSuccess, UnlockWrongPin, UnlockMustWait>;

// What the first-run wizard hands over.
struct OnboardingData {
    QString userName;
    QString pin;
    QList<AppModule> modules;
    QString accountName;
    AccountType accountType = AccountType::checking;
    quint32 accountColor = 0;
    QString accountIcon;
    qint64 accountBalanceCents = 0;
};

}  // namespace vorlek::app
