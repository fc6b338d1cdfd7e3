#pragma once

#include "app/providers/provider_container.h"
#include "app/router/navigation_entry.h"
#include "app/router/route_table.h"
#include "core/clock.h"
#include "engine/engine_host.h"
#include "platform/app_support_folder.h"
#include "platform/device_auth.h"
#include "platform/notifications.h"
#include "platform/protected_store.h"
#include "platform/system_theme.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vorlek::app {

// The operating-system services the root runs on. Each one left empty is the platform's own;
// tests and tools fill them with fakes.
struct RootPlatform {
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<const AppSupportFolder> folder;
    std::shared_ptr<ProtectedStore> store;
    std::shared_ptr<platform::DeviceAuth> deviceAuth;
    std::shared_ptr<platform::Notifications> notifications;
    std::unique_ptr<platform::SystemTheme> systemTheme;
};

struct AppContext;

// What the shell's own buttons open, given by the features since the frame cannot name them.
struct ShellActions {
    // The "Novo" button of the bar and the rail's new-entry button.
    std::function<void(QWidget *anchor, AppContext &context)> newEntry;
};

// What the features bring to the root, which cannot name them: their pages and the ways into
// them, the services they build over the run's own (called once, when the run's services stand
// in the container), and what the shell's own buttons open.
struct AppFeatures {
    std::vector<RouteDef> routes;
    std::vector<NavigationEntry> navigation;
    std::function<void(ProviderContainer &)> provideServices;
    ShellActions shellActions;
};

// The application's root widget, hosted in the runner's window, showing the features' pages
// beside the frame's own.
std::unique_ptr<QWidget> createAppRoot(engine::EngineHost &host, AppFeatures features, RootPlatform platform = {});

}  // namespace vorlek::app
