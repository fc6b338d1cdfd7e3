#pragma once

#include "app/pages/app_context.h"
#include "app/providers/provider_watcher.h"
#include "app/sync/sync_controller.h"
#include "data/sync/sync_link.h"
#include "shared/ui/page_scaffold.h"

namespace vorlek::features {

// The cloud sync screen: the pitch and "Entrar com Google" while the profile has no link, the
// status card and the link's actions once it has one. Holds no sync state: it redraws from the
// link and the controller's activity.
class SyncPage : public ui::PageScaffold {
    Q_OBJECT
public:
    explicit SyncPage(app::AppContext &context, QWidget *parent = nullptr);

private:
    void render();
    QWidget *withoutLink();
    QWidget *withLink(const SyncLink &link);
    QWidget *statusCard(const SyncLink &link, const app::SyncActivity &activity);
    void startFlow(QCoro::Task<void> (*flow)(QWidget *, app::ProviderContainer &));

    app::AppContext &_context;
    app::ProviderWatcher *_watcher;
};

}  // namespace vorlek::features
