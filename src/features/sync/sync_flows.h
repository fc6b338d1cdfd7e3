#pragma once

#include "app/providers/provider_container.h"
#include "data/sync/cloud_store.h"
#include "data/sync/google_auth.h"
#include "data/sync/sync_engine.h"
#include "features/sync/sync_dialogs.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class QWidget;

namespace vorlek::features {

// The dialogs the flows use; tests override it with scripted answers.
extern const app::Provider<SyncDialogs> syncDialogsProvider;

struct CloudListing {
    GoogleTokens tokens;
    QList<CloudFile> files;
};

// The chosen cloud copy, or none for creating a new one.
struct CloudChoice {
    std::optional<CloudFile> file;
};

// Every flow takes the screen that started it and ends quietly, with none, as soon as that
// screen is gone. Errors the flows do not name pass on to the caller.

// Browser sign-in, then the account's cloud copies; none after a sign-in or listing failure
// (its message shown).
QCoro::Task<std::optional<CloudListing>> signInAndList(QWidget *screen, app::ProviderContainer &container);

// The form listing the copies; none when cancelled.
QCoro::Task<std::optional<CloudChoice>> chooseCloudProfile(QWidget *screen, QList<CloudFile> files, bool offerCreate);

// Asks the copy's password until it opens or the user gives up.
QCoro::Task<std::optional<OpenedCloud>> openWithPassword(QWidget *screen, app::ProviderContainer &container,
                                                         GoogleTokens tokens, CloudFile file);

// The welcome wizard's way to a new profile from a cloud copy; nothing is written.
QCoro::Task<std::optional<OpenedCloud>> openCloudForNewProfile(QWidget *screen, app::ProviderContainer &container);

// "Entrar com Google" on the sync screen: links the open profile to a new or an existing copy.
QCoro::Task<void> connectOpenProfile(QWidget *screen, app::ProviderContainer &container);

// The status card's loop for the password changed on another computer.
QCoro::Task<void> askNewSyncPassword(QWidget *screen, app::ProviderContainer &container);

QCoro::Task<void> disconnectThisComputer(QWidget *screen, app::ProviderContainer &container);
QCoro::Task<void> deleteCloudCopy(QWidget *screen, app::ProviderContainer &container);

}  // namespace vorlek::features
