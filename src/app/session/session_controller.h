#pragma once

#include "app/session/operation_queue.h"
#include "app/session/session_state.h"
#include "core/clock.h"
#include "data/backup/backup_data.h"
#include "data/vault/vault.h"
#include "platform/device_auth.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

namespace vorlek::app {

// What the session needs from the rest of the run, handed in so that tests can use fakes.
struct SessionServices {
    std::function<std::shared_ptr<Vault>(const QString &profileId)> createVault;
    std::shared_ptr<ProfileRegistry> registry;
    std::shared_ptr<platform::DeviceAuth> deviceAuth;
    std::shared_ptr<const Clock> clock;
    // Cancels a deleted profile's scheduled reminders.
    std::function<QCoro::Task<void>(QString profileId)> clearReminders;
    // Runs a system prompt inside the auto-lock pause.
    std::function<QCoro::Task<bool>(std::function<QCoro::Task<bool>()> prompt)> pauseAutoLock;
};

// The single owner of which profile is selected and whether it is open; the only code that
// opens and closes a profile's database. Operations that change the state or a profile's stored
// entries run one at a time, in the order they were asked; each re-reads the state when its
// turn comes. The open database is shared by the state and whoever took it from there, and
// closes once the last of them lets go after the session left `unlocked`.
class SessionController final : public QObject {
    Q_OBJECT
public:
    explicit SessionController(SessionServices services, QObject *parent = nullptr);
    ~SessionController() override;

    const SessionState &state() const { return _state; }
    // No operation is running or waiting.
    bool isIdle() const { return _queue.isIdle(); }
    // Throws "O banco está bloqueado." while no profile is open.
    std::shared_ptr<AppDatabase> database() const;

    // Reads the registry: needsSetup with no profile, else locked on the last used one.
    QCoro::Task<void> init();

    QCoro::Task<UnlockResult> unlock(QString pin);
    QCoro::Task<std::optional<UnlockResult>> unlockWithDevice();
    QCoro::Task<void> lock();
    void selectProfile(const QString &profileId);
    QCoro::Task<void> switchTo(QString profileId);
    QCoro::Task<void> startNewProfile();
    void cancelNewProfile();
    QCoro::Task<void> completeOnboarding(OnboardingData data);
    QCoro::Task<void> completeRestore(BackupData backup, QString pin);
    QCoro::Task<void> wipeSelectedProfile();

    QCoro::Task<void> renameProfile(QString name);
    QCoro::Task<void> setThemeColor(quint32 argb);
    QCoro::Task<void> setProfilePhoto(std::optional<QString> photo);
    QCoro::Task<void> refreshPublicInfo();

    // Checks the open profile's PIN under the same failed-PIN counter and waits as an unlock,
    // so that an unlocked window is no way around them: nothing is checked while a wait runs.
    QCoro::Task<UnlockResult> verifyPin(QString pin);
    QCoro::Task<void> changePin(QString pin);
    QCoro::Task<bool> deviceUnlockSupported();
    QCoro::Task<bool> deviceUnlockEnabled();
    QCoro::Task<bool> setDeviceUnlock(bool on);
    QCoro::Task<PinAttempts> readAttempts();
    QCoro::Task<std::optional<QString>> readProfileMeta();
    // The same entry of a given profile, which need not be the selected one: an automatic
    // backup reads the password of the profile it backs up.
    QCoro::Task<std::optional<QString>> readProfileMeta(QString profileId);
    QCoro::Task<void> writeProfileMeta(std::optional<QString> value);

signals:
    void stateChanged();

private:
    void setState(SessionState state);
    QCoro::Task<UnlockResult> unlockInTurn(QString profileId, QString pin);
    QCoro::Task<std::optional<UnlockResult>> unlockWithDeviceInTurn(QString profileId);
    QCoro::Task<void> lockInTurn();
    QCoro::Task<void> refreshPublicInfoInTurn();
    QCoro::Task<PinAttempts> readBoundedAttempts(std::shared_ptr<Vault> vault);
    std::optional<UnlockMustWait> runningWait(const PinAttempts &attempts) const;
    QCoro::Task<PinAttempts> recordPinCheck(std::shared_ptr<Vault> vault, PinAttempts before, bool correct);
    bool isSelected(const QString &profileId) const { return _state.selectedId == profileId; }
    std::shared_ptr<Vault> vaultFor(const QString &profileId);
    std::shared_ptr<Vault> currentVault();
    QCoro::Task<void> opened(std::shared_ptr<Vault> vault, QString profileId, std::shared_ptr<AppDatabase> database);
    QCoro::Task<ProfileInfo> publicInfo(ProfileInfo entry, std::shared_ptr<AppDatabase> database);
    QCoro::Task<std::pair<QString, std::shared_ptr<AppDatabase>>> createProfile(QString pin);
    QCoro::Task<void> addAndSelect(QString profileId, QString name);
    QCoro::Task<bool> askDevice(QString reason);
    quint32 nextProfileColor() const;

    SessionServices _services;
    SessionState _state;
    // The database object behind the state's shared handle, only to await its close on a lock.
    std::shared_ptr<AppDatabase> _openDatabase;
    OperationQueue _queue;
    QHash<QString, std::shared_ptr<Vault>> _vaults;
};

}  // namespace vorlek::app
