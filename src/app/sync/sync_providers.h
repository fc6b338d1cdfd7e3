#pragma once

// The providers of the cloud sync. The whole-run ones build themselves from the build's
// configuration and the run's services; tests and tools give their own with overrideWith.

#include "app/providers/async_value.h"
#include "app/providers/provider_container.h"
#include "app/sync/sync_controller.h"
#include "data/sync/cloud_store.h"
#include "data/sync/google_auth.h"
#include "data/sync/google_config.h"
#include "data/sync/sync_link.h"

#include <QNetworkAccessManager>

#include <memory>
#include <optional>

namespace vorlek::app {

// The run's HTTP client.
extern const Provider<std::shared_ptr<QNetworkAccessManager>> networkProvider;
extern const Provider<GoogleConfig> googleConfigProvider;
extern const Provider<std::shared_ptr<GoogleAuth>> googleAuthProvider;
extern const Provider<CloudStoreFactory> cloudStoreFactoryProvider;

// The controller of the run; its watchers hear every change of its activity.
extern const Provider<std::shared_ptr<SyncController>> syncControllerProvider;
// The controller's activity as a value (phase and clock notice).
extern const Provider<SyncActivity> syncActivityProvider;

// The open profile's link, followed as its rows change; keeps the last link read through a
// failed read.
extern const Provider<AsyncValue<std::optional<SyncLink>>> syncLinkProvider;

// Drives the automatic syncs while watched (by the shell) and a linked profile is open.
extern const Provider<int> syncAutoProvider;

}  // namespace vorlek::app
