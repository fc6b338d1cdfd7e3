#pragma once

#include "app/pages/app_context.h"
#include "data/repositories/app_preferences.h"
#include "domain/enums.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/page_scaffold.h"

#include <QList>

#include <functional>
#include <map>
#include <optional>

namespace vorlek::app {
class ProviderWatcher;
}

namespace vorlek::ui {
class ColorSwatch;
class DropDown;
class Label;
class ListTile;
class SegmentedButton;
class SwitchTile;
}  // namespace vorlek::ui

namespace vorlek::features {

class PhotoTile;
class DeviceUnlockTile;

// "Configurações": the open profile's settings in seven sections. Every control writes at once;
// the page shows only what the watched settings hold, so a failed write leaves the old value.
// The sections are built once and follow the preferences and the profile list in place, so a
// write keeps the scroll position and the focus.
class SettingsPage : public ui::PageScaffold {
    Q_OBJECT

public:
    explicit SettingsPage(app::AppContext &context, QWidget *parent = nullptr);

    app::AppContext &context() const { return _context; }
    // Whether the controls that write settings take input: only once the first preferences
    // arrived, since a write made from the defaults would overwrite what is stored.
    bool isWritable() const { return _preferences.has_value(); }
    // The preferences as shown: the stored ones, or the defaults until they arrive.
    AppPreferences shownPreferences() const { return _preferences.value_or(AppPreferences()); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void readSources();
    QWidget *buildBody();
    QWidget *profileSection();
    QWidget *appearanceSection();
    QWidget *modulesSection();
    QWidget *privacySection();
    QWidget *notificationsSection();
    QWidget *dataSection();
    QWidget *aboutSection();
    void updateForWidth();
    void wrapTitles();
    // Runs a write unless the preferences have not arrived; a failure shows its message and puts
    // the controls back to what is stored.
    void write(const std::function<QCoro::Task<void>(ui::FlowGuard)> &makeWrite);
    void setWriteControlsEnabled(bool enabled);
    QList<AppModule> checkedModules() const;

    app::AppContext &_context;
    app::ProviderWatcher *_watcher;
    std::optional<AppPreferences> _preferences;
    int _profileCount = 0;

    PhotoTile *_photo = nullptr;
    ui::ListTile *_nameRow = nullptr;
    ui::ListTile *_switchProfileRow = nullptr;
    ui::SegmentedButton *_theme = nullptr;
    QList<ui::ColorSwatch *> _swatches;
    ui::Label *_colorName = nullptr;
    std::map<AppModule, ui::SwitchTile *> _modules;
    ui::SwitchTile *_hideValues = nullptr;
    ui::DropDown *_autoLock = nullptr;
    QWidget *_autoLockBeside = nullptr;
    QWidget *_autoLockBelow = nullptr;
    DeviceUnlockTile *_deviceUnlock = nullptr;
    ui::SwitchTile *_reminders = nullptr;
    ui::ListTile *_backupRow = nullptr;
};

}  // namespace vorlek::features
