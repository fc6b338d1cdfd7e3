#pragma once

#include "app/pages/app_context.h"
#include "app/providers/provider_watcher.h"
#include "shared/ui/theme_access.h"

#include <QColor>
#include <QWidget>

namespace vorlek::features {

// The dashboard header's sync button: nothing without a link, a ring while syncing, else an
// icon whose tap signs in again or opens the sync screen. Drawn in `color`, read from the theme
// whenever it paints (the header's text colour).
class SyncIndicator : public QWidget {
    Q_OBJECT
public:
    SyncIndicator(app::AppContext &context, ui::ThemeColor color, QWidget *parent = nullptr);

private:
    void render();

    app::AppContext &_context;
    ui::ThemeColor _color;
    QWidget *_shown = nullptr;
    app::ProviderWatcher *_watcher;
};

}  // namespace vorlek::features
