#include "app/session/session_controller.h"

#include "core/errors.h"
#include "core/ids.h"
#include "data/backup/backup_service.h"
#include "data/repositories/accounts_repository.h"
#include "data/repositories/recurrences_repository.h"
#include "data/repositories/settings_repository.h"
#include "shared/display/pickers.h"

#include <QTimer>
#include <QCoroTimer>

#include <utility>

namespace vorlek::app {

namespace {

constexpr char attemptsEntry[] = "pin_attempts";
constexpr char deviceUnlockEntry[] = "device_unlock";
constexpr char autoBackupPasswordEntry[] = "auto_backup_password";

QString deviceUnlockReason(const QString &name)
{
    return QStringLiteral("Desbloquear o perfil \"%1\" no Vorlek").arg(name);
}

}  // namespace

SessionController::SessionController(SessionServices services, QObject *parent)
    : QObject(parent), _services(std::move(services))
{
}

SessionController::~SessionController() = default;

std::shared_ptr<AppDatabase> SessionController::database() const
{
    if (!_state.database) {
        throw StateError(QStringLiteral("O banco está bloqueado."));
    }
    return _state.database;
}

void SessionController::setState(SessionState state)
{
    _state = std::move(state);
    emit stateChanged();
}

std::shared_ptr<Vault> SessionController::vaultFor(const QString &profileId)
{
    auto found = _vaults.constFind(profileId);
    if (found != _vaults.cend()) {
        return found.value();
    }
    auto vault = _services.createVault(profileId);
    _vaults.insert(profileId, vault);
    return vault;
}

std::shared_ptr<Vault> SessionController::currentVault()
{
    return _state.selectedId ? vaultFor(*_state.selectedId) : nullptr;
}

QCoro::Task<void> SessionController::init()
{
    const ProfileList profiles = co_await _services.registry->load();
    if (profiles.isEmpty()) {
        setState({SessionStatus::needsSetup, profiles, std::nullopt, nullptr});
        co_return;
    }
    QString selected = profiles.profiles.front().id;
    if (profiles.last && profiles.byId(*profiles.last)) {
        selected = *profiles.last;
    }
    setState({SessionStatus::locked, profiles, selected, nullptr});
}

QCoro::Task<UnlockResult> SessionController::unlock(QString pin)
{
    auto vault = currentVault();
    if (!vault) {
        co_return UnlockWrongPin{PinAttempts{}};
    }
    const QString profileId = *_state.selectedId;
    const PinAttempts attempts = PinAttempts::decode(co_await vault->readMeta(QString::fromLatin1(attemptsEntry)));
    const auto remaining = attempts.remaining(_services.clock->nowUtc());
    if (remaining.count() > 0) {
        co_return UnlockMustWait{remaining};
    }
    auto database = co_await vault->unlock(std::move(pin));
    if (!database) {
        const PinAttempts failed = attempts.registerFailure(_services.clock->nowUtc());
        co_await vault->writeMeta(QString::fromLatin1(attemptsEntry), failed.encode());
        co_return UnlockWrongPin{failed};
    }
    co_await vault->writeMeta(QString::fromLatin1(attemptsEntry), std::nullopt);
    co_await opened(vault, profileId, database);
    co_return UnlockSuccess{};
}

QCoro::Task<std::optional<UnlockResult>> SessionController::unlockWithDevice()
{
    auto vault = currentVault();
    if (!vault || !co_await deviceUnlockEnabled()) {
        co_return std::nullopt;
    }
    const QString profileId = *_state.selectedId;
    const auto profile = _state.profile();
    const bool confirmed = co_await askDevice(deviceUnlockReason(profile ? profile->name : QString()));
    // The user may have picked another profile or the session moved on while the prompt ran.
    if (!confirmed || _state.status != SessionStatus::locked || _state.selectedId != profileId) {
        co_return std::nullopt;
    }
    auto database = co_await vault->unlockWithDevice();
    if (!database) {
        co_return std::nullopt;
    }
    co_await vault->writeMeta(QString::fromLatin1(attemptsEntry), std::nullopt);
    co_await opened(vault, profileId, database);
    co_return UnlockResult{UnlockSuccess{}};
}

QCoro::Task<void> SessionController::opened(std::shared_ptr<Vault> vault, QString profileId, std::shared_ptr<AppDatabase> database)
{
    Q_UNUSED(vault);
    co_await RecurrencesRepository(*database).generate();
    ProfileList profiles = _state.profiles.withLastUsed(profileId);
    if (const auto entry = profiles.byId(profileId)) {
        profiles = profiles.withProfile(co_await publicInfo(*entry, database));
    }
    co_await _services.registry->save(profiles);
    setState({SessionStatus::unlocked, profiles, profileId, database});
}

QCoro::Task<ProfileInfo> SessionController::publicInfo(ProfileInfo entry, std::shared_ptr<AppDatabase> database)
{
    const AppPreferences preferences = co_await SettingsRepository(*database).read();
    ProfileInfo info = entry;
    if (!preferences.userName().isEmpty()) {
        info.name = preferences.userName();
    }
    info.themeColor = preferences.themeColor();
    info.photo = preferences.profilePhoto();
    co_return info;
}

QCoro::Task<void> SessionController::lock()
{
    if (_state.status != SessionStatus::unlocked) {
        co_return;
    }
    auto vault = currentVault();
    // Locked first, so every page and provider lets go of the database before it closes.
    setState({SessionStatus::locked, _state.profiles, _state.selectedId, nullptr});
    co_await QCoro::sleepFor(closeDelay);
    if (vault) {
        co_await vault->close();
    }
}

void SessionController::selectProfile(const QString &profileId)
{
    if (_state.status != SessionStatus::locked) {
        return;
    }
    setState({SessionStatus::locked, _state.profiles, profileId, nullptr});
}

QCoro::Task<void> SessionController::switchTo(QString profileId)
{
    co_await lock();
    selectProfile(profileId);
}

QCoro::Task<void> SessionController::startNewProfile()
{
    co_await lock();
    setState({SessionStatus::needsSetup, _state.profiles, _state.selectedId, nullptr});
}

void SessionController::cancelNewProfile()
{
    if (!_state.canCancelSetup()) {
        return;
    }
    QString selected = _state.profiles.profiles.front().id;
    if (_state.selectedId && _state.profiles.byId(*_state.selectedId)) {
        selected = *_state.selectedId;
    }
    setState({SessionStatus::locked, _state.profiles, selected, nullptr});
}

quint32 SessionController::nextProfileColor() const
{
    const auto count = static_cast<size_t>(_state.profiles.profiles.size());
    return ui::colorPalette[count % ui::colorPalette.size()];
}

QCoro::Task<std::pair<QString, std::shared_ptr<AppDatabase>>> SessionController::createProfile(QString pin)
{
    const QString profileId = newId();
    auto vault = vaultFor(profileId);
    auto database = co_await vault->create(std::move(pin));
    co_return std::make_pair(profileId, database);
}

QCoro::Task<void> SessionController::addAndSelect(QString profileId, QString name)
{
    ProfileInfo info;
    info.id = profileId;
    info.name = name.trimmed();
    info.color = nextProfileColor();
    const ProfileList profiles = _state.profiles.withProfile(info);
    co_await _services.registry->save(profiles);
    setState({SessionStatus::locked, profiles, profileId, nullptr});
}

QCoro::Task<void> SessionController::completeOnboarding(OnboardingData data)
{
    auto [profileId, database] = co_await createProfile(data.pin);
    SettingsRepository settings(*database);
    co_await settings.setUserName(data.userName);
    co_await settings.setModules(data.modules);
    AccountsRepository accounts(*database);
    AccountFields account;
    account.name = data.accountName;
    account.type = data.accountType;
    account.color = data.accountColor;
    account.icon = data.accountIcon;
    account.initialBalanceCents = data.accountBalanceCents;
    co_await accounts.create(account);
    co_await addAndSelect(profileId, data.userName);
    co_await opened(vaultFor(profileId), profileId, database);
}

QCoro::Task<void> SessionController::completeRestore(BackupData backup, QString pin)
{
    auto [profileId, database] = co_await createProfile(std::move(pin));
    QString name = backup.profileName().trimmed();
    BackupService service(*database);
    co_await service.replace(std::move(backup));
    co_await service.markBackupDone();
    if (name.isEmpty()) {
        name = QStringLiteral("Perfil restaurado");
        co_await SettingsRepository(*database).setUserName(name);
    }
    co_await addAndSelect(profileId, name);
    co_await opened(vaultFor(profileId), profileId, database);
}

QCoro::Task<void> SessionController::wipeSelectedProfile()
{
    if (!_state.selectedId) {
        co_return;
    }
    const QString profileId = *_state.selectedId;
    co_await lock();
    if (_services.clearReminders) {
        co_await _services.clearReminders(profileId);
    }
    co_await vaultFor(profileId)->wipe();
    _vaults.remove(profileId);
    const ProfileList profiles = _state.profiles.without(profileId);
    co_await _services.registry->save(profiles);
    if (profiles.isEmpty()) {
        setState({SessionStatus::needsSetup, profiles, std::nullopt, nullptr});
    } else {
        setState({SessionStatus::locked, profiles, profiles.profiles.front().id, nullptr});
    }
}

QCoro::Task<void> SessionController::renameProfile(QString name)
{
    const QString trimmed = name.trimmed();
    if (!_state.database || !_state.profile() || trimmed.isEmpty()) {
        co_return;
    }
    auto database = _state.database;
    co_await SettingsRepository(*database).setUserName(trimmed);
    const ProfileList profiles = _state.profiles.withProfile(_state.profile()->copyWith(trimmed));
    co_await _services.registry->save(profiles);
    setState({SessionStatus::unlocked, profiles, _state.selectedId, database});
}

QCoro::Task<void> SessionController::setThemeColor(quint32 argb)
{
    if (!_state.database) {
        co_return;
    }
    co_await SettingsRepository(*_state.database).set(QStringLiteral("theme_color"), QString::number(argb));
    co_await refreshPublicInfo();
}

QCoro::Task<void> SessionController::setProfilePhoto(std::optional<QString> photo)
{
    if (!_state.database) {
        co_return;
    }
    co_await SettingsRepository(*_state.database).set(QStringLiteral("profile_photo"), photo.value_or(QString()));
    co_await refreshPublicInfo();
}

QCoro::Task<void> SessionController::refreshPublicInfo()
{
    if (_state.status != SessionStatus::unlocked || !_state.database || !_state.profile()) {
        co_return;
    }
    auto database = _state.database;
    const ProfileInfo entry = *_state.profile();
    const ProfileInfo info = co_await publicInfo(entry, database);
    if (info.name == entry.name && info.themeColor == entry.themeColor && info.photo == entry.photo) {
        co_return;
    }
    // The session may have moved on while the settings were read.
    if (_state.database != database) {
        co_return;
    }
    const ProfileList profiles = _state.profiles.withProfile(info);
    co_await _services.registry->save(profiles);
    setState({SessionStatus::unlocked, profiles, _state.selectedId, database});
}

QCoro::Task<bool> SessionController::askDevice(QString reason)
{
    auto deviceAuth = _services.deviceAuth;
    auto prompt = [deviceAuth, reason]() { return deviceAuth->authenticate(reason); };
    try {
        if (_services.pauseAutoLock) {
            co_return co_await _services.pauseAutoLock(prompt);
        }
        co_return co_await prompt();
    } catch (...) {
        co_return false;  // a failing prompt counts as not confirmed
    }
}

QCoro::Task<bool> SessionController::verifyPin(QString pin)
{
    auto vault = currentVault();
    if (!vault) {
        co_return false;
    }
    co_return co_await vault->verifyPin(std::move(pin));
}

QCoro::Task<void> SessionController::changePin(QString pin)
{
    auto vault = currentVault();
    if (!vault) {
        throw StateError(QStringLiteral("O banco está bloqueado."));
    }
    co_await vault->changePin(std::move(pin));
}

QCoro::Task<bool> SessionController::deviceUnlockSupported()
{
    if (!currentVault()) {
        co_return false;
    }
    co_return co_await _services.deviceAuth->available();
}

QCoro::Task<bool> SessionController::deviceUnlockEnabled()
{
    auto vault = currentVault();
    if (!vault) {
        co_return false;
    }
    const auto flag = co_await vault->readMeta(QString::fromLatin1(deviceUnlockEntry));
    if (flag != QStringLiteral("on")) {
        co_return false;
    }
    co_return co_await _services.deviceAuth->available();
}

QCoro::Task<bool> SessionController::setDeviceUnlock(bool on)
{
    auto vault = currentVault();
    if (!vault) {
        co_return false;
    }
    if (on && !co_await askDevice(QStringLiteral("Ativar o Windows Hello no Vorlek"))) {
        co_return false;
    }
    co_await vault->writeMeta(QString::fromLatin1(deviceUnlockEntry), on ? std::optional<QString>(QStringLiteral("on")) : std::nullopt);
    co_return true;
}

QCoro::Task<PinAttempts> SessionController::readAttempts()
{
    auto vault = currentVault();
    if (!vault) {
        co_return PinAttempts{};
    }
    co_return PinAttempts::decode(co_await vault->readMeta(QString::fromLatin1(attemptsEntry)));
}

QCoro::Task<std::optional<QString>> SessionController::readProfileMeta()
{
    auto vault = currentVault();
    if (!vault) {
        co_return std::nullopt;
    }
    co_return co_await vault->readMeta(QString::fromLatin1(autoBackupPasswordEntry));
}

QCoro::Task<void> SessionController::writeProfileMeta(std::optional<QString> value)
{
    auto vault = currentVault();
    if (!vault) {
        co_return;
    }
    co_await vault->writeMeta(QString::fromLatin1(autoBackupPasswordEntry), std::move(value));
}

}  // namespace vorlek::app
