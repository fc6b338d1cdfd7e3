/*
 * Wires the cloud sync together: the network client, Google configuration and clock feed the
 * sign-in and the store factory, and these feed the one controller. The controller looks up the
 * profile's database through the session at the time of each call, so it can outlive a profile.
 * Its signal becomes a container notification, which refreshes the activity value. The link is
 * followed from the database separately, and its presence decides whether an automatic scheduler
 * exists.
 */
#include "app/sync/sync_providers.h"

#include "shared/ui/detached_task.h"
#include "app/providers/data_providers.h"
#include "app/providers/run_providers.h"
#include "app/sync/sync_auto_scheduler.h"
#include "data/sync/drive_app_data_store.h"
#include "platform/system_browser.h"

namespace vorlek::app {

const Provider<std::shared_ptr<QNetworkAccessManager>> networkProvider{
    "network", [](auto &) { return std::make_shared<QNetworkAccessManager>(); }, true};

const Provider<GoogleConfig> googleConfigProvider{"googleConfig", [](auto &) { return GoogleConfig::fromBuild(); }, true};

const Provider<std::shared_ptr<GoogleAuth>> googleAuthProvider{"googleAuth", [](auto &ref) {
    GoogleAuthServices services;
    services.config = ref.read(googleConfigProvider);
    services.network = ref.read(networkProvider);
    services.clock = ref.read(clockProvider);
    services.openBrowser = [](QUrl url) { return platform::openInSystemBrowser(std::move(url)); };
    return createGoogleAuth(std::move(services));
}, true};

const Provider<CloudStoreFactory> cloudStoreFactoryProvider{"cloudStoreFactory", [](auto &ref) {
    // The factory keeps the address and client, so its stores share one client while each gets its
    // own token getter.
    const QUrl base = ref.read(googleConfigProvider).driveBase;
    const auto network = ref.read(networkProvider);
    return CloudStoreFactory([base, network](AccessTokenGetter token) {
        return std::shared_ptr<CloudStore>(std::make_shared<DriveAppDataStore>(base, network, std::move(token)));
    });
}, true};

const Provider<std::shared_ptr<SyncController>> syncControllerProvider{"syncController", [](auto &ref) {
    const auto session = ref.read(sessionProvider);
    const auto pause = ref.read(autoLockPauseProvider);
    // The controller's callbacks must not keep the session alive; once it is gone, the database
    // callback gives null, just as with no profile open.
    const std::weak_ptr<SessionController> weakSession = session;
    SyncControllerServices services;
    services.database = [weakSession]() -> std::shared_ptr<AppDatabase> {
        const auto current = weakSession.lock();
        return current ? current->state().database : nullptr;
    };
    services.refreshPublicInfo = [weakSession]() -> QCoro::Task<void> {
        // The locked pointer lives in the coroutine, so the session lasts until the awaited
        // refresh ends.
        if (const auto current = weakSession.lock()) {
            co_await current->refreshPublicInfo();
        }
    };
    services.auth = ref.read(googleAuthProvider);
    services.storeFactory = ref.read(cloudStoreFactoryProvider);
    services.pauseWhile = [pause](std::function<QCoro::Task<GoogleTokens>()> action) {
        return pause->pauseWhile(std::move(action));
    };
    services.clock = ref.read(clockProvider);
    auto controller = std::make_shared<SyncController>(std::move(services));
    // The provider's value stays the same pointer when the activity changes, so watchers must be
    // told explicitly. The container is the connection's context, which ends the connection before
    // the raw pointer can dangle.
    ProviderContainer *container = &ref.container();
    QObject::connect(controller.get(), &SyncController::activityChanged, container,
        [container] { container->notifyChanged(syncControllerProvider); });
    return controller;
}, true};

const Provider<SyncActivity> syncActivityProvider{
    "syncActivity", [](auto &ref) { return ref.watch(syncControllerProvider)->activity(); }};

const Provider<AsyncValue<std::optional<SyncLink>>> syncLinkProvider{"syncLink", [](auto &ref) {
    using Value = AsyncValue<std::optional<SyncLink>>;
    auto database = ref.watch(databaseProvider);
    // Outer empty means nothing was read yet; inner empty means a read found no link. An error
    // passes this on.
    auto last = std::make_shared<std::optional<std::optional<SyncLink>>>();
    auto watch = std::make_shared<Watch<AppSetting>>(SyncLinkRepository(*database).watch(
        [&ref, last](const std::optional<SyncLink> &link) {
            *last = link;
            ref.setState(Value::data(link));
        },
        [&ref, last](std::exception_ptr error) { ref.setState(Value::error(std::move(error), *last)); }));
    // The callbacks use ref, so the watch is dropped on disposal; capturing the database keeps it
    // alive until then.
    ref.onDispose([watch, database]() mutable { watch.reset(); });
    return Value::loading();
}};

const Provider<int> syncAutoProvider{"syncAuto", [](auto &ref) {
    std::shared_ptr<AppDatabase> database;
    try {
        database = ref.watch(databaseProvider);
    } catch (...) {
        return 0;
    }
    // Selecting only a boolean keeps the scheduler through link rewrites: a sync that saves new
    // link details goes from true to true, while a disconnect goes to false and rebuilds without
    // one.
    const bool linked = ref.watchSelect(syncLinkProvider, [](const AsyncValue<std::optional<SyncLink>> &value) {
        return value.latest().has_value() && value.latest()->has_value();
    });
    if (!linked) {
        return 0;
    }
    const std::weak_ptr<SyncController> controller = ref.read(syncControllerProvider);
    SyncAutoTarget target{
        [controller] {
            if (const auto current = controller.lock()) {
                ui::startDetached(current->syncNow(), "sincronização automática");
            }
        },
        [controller] {
            const auto current = controller.lock();
            // A missing controller counts as quiet.
            return !current || current->inQuietPeriod();
        }};
    auto scheduler = std::make_shared<SyncAutoScheduler>(std::move(target), *database, timerCountdowns());
    auto hook = std::make_shared<WindowHiddenHook>();
    QObject::connect(hook.get(), &WindowHiddenHook::windowHidden, scheduler.get(), &SyncAutoScheduler::onWindowHidden);
    // These captures keep both objects alive until disposal. The hook goes first, so it cannot
    // signal a scheduler that is already gone.
    ref.onDispose([scheduler, hook]() mutable {
        hook.reset();
        scheduler.reset();
    });
    // Every path gives 0: this provider is watched for the scheduler it holds, not its value.
    return 0;
}};

}  // namespace vorlek::app
