#pragma once

#include "app/session/session_controller.h"
#include "data/vault/profile_info.h"
#include "platform/auto_lock_pause.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

namespace vorlek::ui {
class ListTile;
class SwitchTile;
}  // namespace vorlek::ui

namespace vorlek::features {

// "Foto do perfil": the profile's avatar, a tap to pick a new photo and, with a photo, a button
// that removes it. Shows nothing while no profile is selected.
class PhotoTile : public QWidget {
    Q_OBJECT

public:
    PhotoTile(std::shared_ptr<app::SessionController> session, std::shared_ptr<platform::AutoLockPause> pause,
              QWidget *parent = nullptr);

    // Shows the selected profile as the session now holds it.
    void setProfile(const std::optional<ProfileInfo> &profile);
    void setWritable(bool writable);
    ui::ListTile *tile() const { return _tile; }

private:
    QCoro::Task<void> choose();
    QCoro::Task<void> removePhoto();

    std::shared_ptr<app::SessionController> _session;
    std::shared_ptr<platform::AutoLockPause> _pause;
    std::optional<ProfileInfo> _profile;
    ui::ListTile *_tile = nullptr;
    bool _writable = true;
};

// The switch of the system's user verification; hidden until the system is known to offer it.
// Its flags are read once, when it is first shown.
class DeviceUnlockTile : public QWidget {
    Q_OBJECT

public:
    explicit DeviceUnlockTile(std::shared_ptr<app::SessionController> session, QWidget *parent = nullptr);

    std::optional<bool> supported() const { return _supported; }
    ui::SwitchTile *switchTile() const { return _switch; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> flip(bool on);
    void apply();

    std::shared_ptr<app::SessionController> _session;
    std::optional<bool> _supported;
    bool _enabled = false;
    bool _loadStarted = false;
    ui::SwitchTile *_switch;
};

}  // namespace vorlek::features
