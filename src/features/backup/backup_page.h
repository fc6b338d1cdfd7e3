#pragma once

#include "app/pages/app_context.h"
#include "data/repositories/app_preferences.h"
#include "shared/ui/page_scaffold.h"

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::features {

// "Backup e dados": how old the last backup is, export and import of ".fbak" files, the
// automatic backups, the spreadsheet export and the backup reminder. Rebuilt from the
// preferences, so the status follows every write of the last backup time.
class BackupPage : public ui::PageScaffold {
    Q_OBJECT

public:
    explicit BackupPage(app::AppContext &context, QWidget *parent = nullptr);

    app::AppContext &context() const { return _context; }
    // The preferences as last read; the defaults before the first value.
    AppPreferences preferences() const;

private:
    void render();
    QWidget *buildBody(const AppPreferences &preferences);
    QWidget *buildAutoBackupCard(const AppPreferences &preferences);

    app::AppContext &_context;
    app::ProviderWatcher *_watcher;
};

}  // namespace vorlek::features
