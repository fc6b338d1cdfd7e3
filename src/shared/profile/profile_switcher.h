#pragma once

#include "shared/profile/profile_avatar.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <optional>

namespace vorlek::ui {

// The profiles as the session held them when the sheet opened; the sheet does not follow later
// changes.
struct SwitcherProfiles {
    QList<ProfileFace> profiles;
    std::optional<QString> openId;
};

// What the sheet asks of the session once it has closed.
struct SwitcherActions {
    // Locks the open profile and selects the chosen one on the lock screen.
    std::function<QCoro::Task<void>(QString profileId)> switchTo;
    std::function<QCoro::Task<void>()> startNewProfile;
};

// The choice made in the sheet; none when it was dismissed or the open profile was chosen.
struct SwitcherChoice {
    std::optional<QString> profileId;
    bool newProfile = false;
};

// Opens the sheet "Perfis": one row per profile, then "Novo perfil". Completes after the sheet
// closed and the chosen action, if any, ended.
QCoro::Task<void> showProfileSwitcher(QWidget *context, SwitcherProfiles profiles, SwitcherActions actions);

// The sheet alone, for callers and tests that act on the choice themselves.
QCoro::Task<SwitcherChoice> chooseProfile(QWidget *context, SwitcherProfiles profiles);

}  // namespace vorlek::ui
