#include "app/app_root.h"

#include "app/backup/auto_backup_provider.h"

#include "app/auto_lock_guard.h"
#include "shared/ui/detached_task.h"
#include "app/pages/app_context.h"
#include "app/pages/frame_routes.h"
#include "app/providers/data_providers.h"
#include "app/providers/provider_watcher.h"
#include "app/providers/run_providers.h"
#include "app/router/router_view.h"
#include "app/shell/shell_destinations.h"
#include "app/sync/sync_providers.h"
#include "shared/theme/theme_controller.h"
#include "shared/display/hide_values_state.h"
#include "data/repositories/settings_keys.h"
#include "data/vault/native_vault.h"
#include "shared/pin_pad/pin_pad.h"
#include "shared/ui/accessibility.h"
#include "data/vault/profile_registry.h"
#include "platform/device_auth_channel.h"
#include "platform/notifications.h"
#include "platform/sealed_file_store.h"
#include "platform/system_theme.h"
#include "platform/url_opener_channel.h"
#include "platform/user_app_support_folder.h"

#include <QVBoxLayout>

namespace vorlek::app {

namespace {

ui::Brightness brightnessOf(platform::ColorScheme scheme)
{
    return scheme == platform::ColorScheme::dark ? ui::Brightness::dark : ui::Brightness::light;
}

// The root of the application: the theme, the router with its pages inside the auto-lock guard,
// and the services of the run. It keeps no state of its own beyond what its providers give.
class VorlekApp final : public QWidget {
public:
    VorlekApp(engine::EngineHost &host, AppFeatures features, RootPlatform platform);
    ~VorlekApp() override;

private:
    void setUpServices(engine::EngineHost &host, RootPlatform platform, const AppFeatures &features);
    void followSession();
    void applyTheme();
    void followHideValues();
    void refreshHideValues();
    void onShellCreated(AppShell &shell);
    int autoLockMinutes() const;

    ShellActions _actions;
    std::shared_ptr<const Clock> _clock = std::make_shared<SystemClock>();
    std::shared_ptr<platform::AutoLockPause> _pause;
    std::unique_ptr<platform::SystemTheme> _systemTheme;
    ProviderContainer *_container;
    AutoLockGuard *_guard = nullptr;
    Router *_router = nullptr;
    std::unique_ptr<AppContext> _context;
    ui::ThemeController *_theme;
    ProviderWatcher *_themeWatcher = nullptr;
    ui::HideValuesState *_hideValues = nullptr;
    ProviderWatcher *_hideWatcher = nullptr;
    SessionStatus _lastStatus = SessionStatus::loading;
};

VorlekApp::VorlekApp(engine::EngineHost &host, AppFeatures features, RootPlatform platform)
    : _actions(std::move(features.shellActions)), _container(new ProviderContainer(this)),
      _theme(new ui::ThemeController(ui::Brightness::light, this))
{
    setObjectName(QStringLiteral("VorlekApp"));
    setWindowTitle(QStringLiteral("Vorlek"));
    // Set, not left to the layouts: the wide layout's rail would hold the window well above the
    // narrow layout's width, which takes over as soon as the window is narrowed.
    setMinimumWidth(narrowestLayoutWidth);
    setUpServices(host, std::move(platform), features);

    auto session = _container->read(sessionProvider);
    RouteTable table(frameRoutes());
    table.add(std::move(features.routes));
    _router = new Router(std::move(table), [session] { return session->state().status; }, this);
    _context = std::make_unique<AppContext>(AppContext{*_container, *_router});
    holdContext(*this, *_context);  // dialogs and sheets open on the root, outside every page
    followSession();

    auto *view = new RouterView(*_context, std::move(features.navigation), [this](AppShell &shell) { onShellCreated(shell); });
    AutoLockSession lockSession{
        [session] { return session->state().status == SessionStatus::unlocked; },
        [this] { return autoLockMinutes(); },
        [session] { ui::startDetached(session->lock(), "bloqueio automático"); },
    };
    _guard = new AutoLockGuard(view, *_pause, std::move(lockSession), {}, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_guard);
    _theme->attach(this);

    _themeWatcher = new ProviderWatcher(*_container, [this] { applyTheme(); }, this);
    applyTheme();
    followHideValues();
    ui::startDetached(session->init(), "início da sessão");
}

// The guard and the pages inside it go first, while everything they call into still stands:
// QWidget's own destructor hides the window, and the guard would handle that hide by asking
// this half-destroyed root for the lock minutes.
VorlekApp::~VorlekApp()
{
    delete _guard;
}

void VorlekApp::setUpServices(engine::EngineHost &host, RootPlatform platform, const AppFeatures &features)
{
    if (platform.clock) {
        _clock = platform.clock;
    }
    _pause = std::make_shared<platform::AutoLockPause>(*_clock);
    std::shared_ptr<const AppSupportFolder> folder = platform.folder;
    if (!folder) {
        folder = std::make_shared<UserAppSupportFolder>();
    }
    std::shared_ptr<ProtectedStore> store = platform.store;
    if (!store) {
        store = createPlatformProtectedStore(folder);
    }
    VaultContext vaultContext{store, folder, _clock};

    std::shared_ptr<platform::DeviceAuth> deviceAuth = platform.deviceAuth;
    if (!deviceAuth) {
        deviceAuth = std::make_shared<platform::ChannelDeviceAuth>(host.channels(), *_pause);
    }
    std::shared_ptr<platform::Notifications> notifications = platform.notifications;
    if (!notifications) {
        notifications = platform::createSystemNotifications(folder->path(), *_clock);
    }
    auto scheduler = std::make_shared<ReminderScheduler>(notifications);
    // At start, not at the first reschedule: reminders scheduled in an earlier run fall due
    // while the lock screen is up too, and must be shown rather than dropped later as missed.
    ui::startDetached(scheduler->initialize(), "início das notificações");

    SessionServices services;
    services.createVault = [vaultContext](const QString &id) { return std::shared_ptr<Vault>(createPlatformVault(id, vaultContext)); };
    services.registry = std::shared_ptr<ProfileRegistry>(createPlatformRegistry(vaultContext));
    services.deviceAuth = deviceAuth;
    services.clock = _clock;
    services.clearReminders = [scheduler](QString profileId) { return scheduler->clear(std::move(profileId)); };
    auto session = std::make_shared<SessionController>(std::move(services));

    _container->overrideWith(clockProvider, _clock);
    _container->overrideWith(sessionProvider, session);
    _container->overrideWith(reminderSchedulerProvider, scheduler);
    _container->overrideWith(updateCheckProvider, std::make_shared<UpdateCheck>());
    _container->overrideWith(urlOpenerProvider, std::shared_ptr<platform::UrlOpener>(std::make_shared<platform::ChannelUrlOpener>(host.channels())));
    _container->overrideWith(autoLockPauseProvider, _pause);
    if (features.provideServices) {
        features.provideServices(*_container);
    }

    _systemTheme = platform.systemTheme ? std::move(platform.systemTheme) : platform::createSystemTheme();
    _theme->setSystemBrightness(brightnessOf(_systemTheme->colorScheme()));
    connect(_systemTheme.get(), &platform::SystemTheme::colorSchemeChanged, this,
            [this](platform::ColorScheme scheme) { _theme->setSystemBrightness(brightnessOf(scheme)); });
    ui::startDetached(_systemTheme->refresh(), "tema do sistema");
}

void VorlekApp::followSession()
{
    auto session = _container->read(sessionProvider);
    connect(session.get(), &SessionController::stateChanged, this, [this, session] {
        // Only a change of status moves the router; a new profile list or selection does not.
        const SessionStatus status = session->state().status;
        const bool moved = status != _lastStatus;
        const bool closing = _lastStatus == SessionStatus::unlocked && status != SessionStatus::unlocked;
        _lastStatus = status;
        // The pages over a profile that is closing stop watching before the providers hear of it;
        // the pages over a profile that just opened come after, so they find it in the providers.
        if (closing) {
            _router->refresh();
        }
        _container->notifyChanged(sessionProvider);
        if (moved && !closing) {
            _router->refresh();
        }
    });
}

void VorlekApp::applyTheme()
{
    _themeWatcher->clear();
    const auto session = _themeWatcher->watch(sessionProvider);
    const SessionState &state = session->state();
    std::optional<quint32> seed;
    ui::ThemePreference preference = ui::ThemePreference::system;
    if (state.status == SessionStatus::unlocked) {
        try {
            // The latest preferences stay in use through a later loading or error state.
            if (const auto &preferences = _themeWatcher->watch(preferencesProvider).latest()) {
                preference = preferences->theme();
                if (preferences->themeColor()) {
                    seed = static_cast<quint32>(*preferences->themeColor());
                }
            }
        } catch (...) {
            // no preferences: the default seed in the system's mode
        }
    } else if (const auto profile = state.profile()) {
        seed = profile->themeColor;
    }
    _theme->setPreference(preference);
    _theme->setSeed(seed.value_or(ui::defaultSeedColor));
}

// Amounts follow the open profile's hide-values setting; the eye button stores its opposite.
void VorlekApp::followHideValues()
{
    _hideValues = new ui::HideValuesState(this);
    _hideValues->attach(this);
    _hideWatcher = new ProviderWatcher(*_container, [this] { refreshHideValues(); }, this);
    refreshHideValues();
    connect(_hideValues, &ui::HideValuesState::toggleRequested, this, [this](bool hidden) {
        try {
            auto repository = _container->read(settingsRepoProvider);
            ui::startDetached(repository->set(settings::hideValues, hidden), "esconder valores");
        } catch (const std::exception &error) {
            qWarning().noquote() << "Esconder valores sem perfil aberto:" << error.what();
        }
    });
}

void VorlekApp::refreshHideValues()
{
    _hideWatcher->clear();
    _hideWatcher->watch(sessionProvider);
    bool hidden = false;
    try {
        hidden = _hideWatcher->watch(hideValuesProvider);
    } catch (...) {
        // no profile open: amounts show
    }
    _hideValues->setHidden(hidden);
}

int VorlekApp::autoLockMinutes() const
{
    try {
        if (const auto &preferences = _container->read(preferencesProvider).latest()) {
            return preferences->autoLockMinutes();
        }
    } catch (...) {
    }
    return 5;
}

void VorlekApp::onShellCreated(AppShell &shell)
{
    connect(&shell, &AppShell::newEntryRequested, this, [this, &shell] {
        if (_actions.newEntry) {
            _actions.newEntry(&shell, *_context);
        }
    });
    // The watcher is the shell's child: the background work it keeps alive ends with the shell.
    auto refreshModules = [this, &shell] {
        ShellModules modules;
        try {
            modules = shellModulesOf(_container->read(preferencesProvider).latest());
        } catch (...) {
        }
        shell.setModules(modules);
    };
    auto *watcher = new ProviderWatcher(*_container, refreshModules, &shell);
    try {
        watcher->watch(preferencesProvider);
        watcher->watch(reminderSyncProvider);
        watcher->watch(syncAutoProvider);
        watcher->watch(autoBackupSyncProvider);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Shell sem dados:" << error.what();
    }
    refreshModules();
}

}  // namespace

std::unique_ptr<QWidget> createAppRoot(engine::EngineHost &host, AppFeatures features, RootPlatform platform)
{
    ui::installAccessibility();
    return std::make_unique<VorlekApp>(host, std::move(features), std::move(platform));
}

}  // namespace vorlek::app
