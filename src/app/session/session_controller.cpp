/*
 * Moves the session between setup, locked and unlocked by replacing one state value and announcing
 * each replacement, with one cached vault per profile id. Operations that write to a vault, a
 * database or the registry hold a turn of the queue across their awaits, so their steps don't
 * interleave. The InTurn helpers, like opened and addAndSelect, run inside the caller's turn and
 * must not ask for another: it would wait forever behind the one already held. An unlock goes from
 * the stored attempts through the vault to opened, which publishes the database; a lock withdraws
 * it, and the last holder's release closes it.
 */
#include "app/session/session_controller.h"

#include "shared/ui/detached_task.h"
#include "core/errors.h"
#include "core/ids.h"
#include "data/backup/backup_service.h"
#include "data/repositories/accounts_repository.h"
#include "data/repositories/recurrences_repository.h"
#include "data/repositories/settings_keys.h"
#include "data/repositories/settings_repository.h"
#include "shared/display/pickers.h"


#include <utility>

namespace vorlek::app {

namespace {

// Keys of values kept by the vault outside the database: the attempts are read before the vault
// has opened anything. Writing nullopt under a key is how a value is cleared.
constexpr char attemptsEntry[] = "pin_attempts";
constexpr char deviceUnlockEntry[] = "device_unlock";
constexpr char autoBackupPasswordEntry[] = "auto_backup_password";

QString deviceUnlockReason(const QString &name)
{
    return QStringLiteral("Desbloquear o perfil \"%1\" no Vorlek").arg(name);
}

// Takes the pointer by value, so the coroutine's own frame keeps the database alive until the
// close has finished, after the deleter that started it is gone.
QCoro::Task<void> closeDatabase(std::shared_ptr<AppDatabase> database)
{
    co_await database->close();
}

// The open database as the state hands it out: the state, the providers and the pages share
// this pointer, and the database closes as soon as the last of them lets go. While the session
// is unlocked its state is one of them, so that happens only after a lock. The vault keeps its
// own reference and closes the database anyway before it opens or wipes the profile again.
std::shared_ptr<AppDatabase> closedOnRelease(std::shared_ptr<AppDatabase> database)
{
    // Taken before the capture below moves `database`, since the order in which the arguments are
    // evaluated isn't fixed. The result counts its holders separately from the vault's pointer;
    // its deleter starts a close instead of deleting, and the captured pointer keeps the object
    // alive until then.
    AppDatabase *const shared = database.get();
    return std::shared_ptr<AppDatabase>(shared, [database = std::move(database)](AppDatabase *) mutable {
        ui::startDetached(closeDatabase(std::move(database)), "SessionController");
    });
}

}  // namespace

SessionController::SessionController(SessionServices services, QObject *parent)
    : QObject(parent), _services(std::move(services))
{
}

// The cancel belongs in the body, because the members are destroyed only after it has run.
SessionController::~SessionController()
{
    // Operations still waiting for their turn end now, while the state and vaults they would
    // read are still here.
    _queue.cancelWaiting();
}

// Throws rather than returning null, so a caller can use the result without a check. Callers that
// keep the pointer also keep the database open after a lock.
std::shared_ptr<AppDatabase> SessionController::database() const
{
    if (!_state.database) {
        throw StateError(QStringLiteral("O banco está bloqueado."));
    }
    return _state.database;
}

// The old state goes before the signal is sent. If it held the last pointer to the database,
// closing has therefore begun by the time listeners hear of the change.
void SessionController::setState(SessionState state)
{
    _state = std::move(state);
    emit stateChanged();
}

// The cache hands successive operations the same vault, so the one that created or opened a
// database is also the one that later wipes it. An id that is in no list yet gets a vault too,
// which createProfile relies on.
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

// Null means that no profile is selected, not that the session is locked: a locked profile has its
// vault as well. That is why verifyPin also looks at the status.
std::shared_ptr<Vault> SessionController::currentVault()
{
    return _state.selectedId ? vaultFor(*_state.selectedId) : nullptr;
}

QCoro::Task<void> SessionController::init()
{
    // The turn is a local of the coroutine, so it is held through each await below and let go when
    // the frame ends, also by an exception.
    const auto turn = co_await _queue.enter();
    const ProfileList profiles = co_await _services.registry->load();
    if (profiles.isEmpty()) {
        setState({SessionStatus::needsSetup, profiles, std::nullopt, nullptr});
        co_return;
    }
    // The last used profile wins only while it is still listed. With profiles a and b, a last of b
    // selects b, but a last of c falls back to a.
    QString selected = profiles.profiles.front().id;
    if (profiles.last && profiles.byId(*profiles.last)) {
        selected = *profiles.last;
    }
    setState({SessionStatus::locked, profiles, selected, nullptr});
}

QCoro::Task<UnlockResult> SessionController::unlock(QString pin)
{
    if (!_state.selectedId) {
        co_return UnlockWrongPin{PinAttempts{}};
    }
    // The PIN was typed for the profile shown now, whatever is selected when the turn comes.
    const QString profileId = *_state.selectedId;
    const auto turn = co_await _queue.enter();
    const UnlockResult result = co_await unlockInTurn(profileId, std::move(pin));
    co_return result;
}

// The count is read, checked and updated within one turn. Of two wrong PINs sent together, the
// second therefore starts from what the first stored, and is refused before it reaches the vault
// if the first started a wait.
QCoro::Task<UnlockResult> SessionController::unlockInTurn(QString profileId, QString pin)
{
    // Another operation opened, switched or left the profile first: nothing is checked or counted.
    if (_state.status != SessionStatus::locked || !isSelected(profileId)) {
        co_return UnlockWrongPin{PinAttempts{}};
    }
    auto vault = vaultFor(profileId);
    const PinAttempts attempts = co_await readBoundedAttempts(vault);
    if (const auto wait = runningWait(attempts)) {
        co_return *wait;
    }
    auto database = co_await vault->unlock(std::move(pin));
    const PinAttempts after = co_await recordPinCheck(vault, attempts, database != nullptr);
    if (!database) {
        co_return UnlockWrongPin{after};
    }
    co_await opened(vault, profileId, database);
    co_return UnlockSuccess{};
}

// None means that no unlock took place: nothing selected, device unlock off, the prompt not
// confirmed, or the session moved on. None of these counts as a failed PIN.
QCoro::Task<std::optional<UnlockResult>> SessionController::unlockWithDevice()
{
    if (!_state.selectedId) {
        co_return std::nullopt;
    }
    const QString profileId = *_state.selectedId;
    // The selection is checked again because selectProfile takes no turn and may run during the
    // await. Otherwise the prompt could name one profile while the id kept here belongs to
    // another.
    if (!co_await deviceUnlockEnabled() || !isSelected(profileId)) {
        co_return std::nullopt;
    }
    const auto profile = _state.profile();
    // The prompt runs outside the queue: a PIN typed meanwhile must not wait for it.
    const bool confirmed = co_await askDevice(deviceUnlockReason(profile ? profile->name : QString()));
    if (!confirmed) {
        co_return std::nullopt;
    }
    const auto turn = co_await _queue.enter();
    const std::optional<UnlockResult> result = co_await unlockWithDeviceInTurn(profileId);
    co_return result;
}

QCoro::Task<std::optional<UnlockResult>> SessionController::unlockWithDeviceInTurn(QString profileId)
{
    // The user may have picked another profile, or the session moved on, while the prompt ran.
    if (_state.status != SessionStatus::locked || !isSelected(profileId)) {
        co_return std::nullopt;
    }
    auto vault = vaultFor(profileId);
    auto database = co_await vault->unlockWithDevice();
    if (!database) {
        co_return std::nullopt;
    }
    // Clears the count, and with it any wait, just as a right PIN does.
    co_await vault->writeMeta(QString::fromLatin1(attemptsEntry), std::nullopt);
    co_await opened(vault, profileId, database);
    co_return UnlockResult{UnlockSuccess{}};
}

// The last step of each way in. Unlocked is published at the very end, so pages don't see the
// database before generate has finished, and an exception on the way leaves the status as it was.
// For a new profile addAndSelect must have run first, because an entry is refreshed only if the
// list already has it.
QCoro::Task<void> SessionController::opened(std::shared_ptr<Vault> vault, QString profileId, std::shared_ptr<AppDatabase> database)
{
    Q_UNUSED(vault);
    co_await RecurrencesRepository(*database).generate();
    ProfileList profiles = _state.profiles.withLastUsed(profileId);
    if (const auto entry = profiles.byId(profileId)) {
        profiles = profiles.withProfile(co_await publicInfo(*entry, database));
    }
    co_await _services.registry->save(profiles);
    // Keeps the plain pointer, not the wrapped one given to the state. Holding the wrapped one
    // here would keep its count above zero, and the database would not close on release.
    _openDatabase = database;
    setState({SessionStatus::unlocked, profiles, profileId, closedOnRelease(std::move(database))});
}

// Copies what the profile's settings say into its list entry, which can still be shown while the
// database is closed. An empty user name keeps the entry's own: "Ana" stays "Ana". Colour and
// photo are taken as they are.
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
    const auto turn = co_await _queue.enter();
    co_await lockInTurn();
}

// Locked at once, so the router leaves the unlocked pages and every provider lets go; the
// database closes when the last of them has (closedOnRelease). When nothing else held it, that
// happened right here, and the lock ends once the file is closed.
QCoro::Task<void> SessionController::lockInTurn()
{
    // Doing nothing in the other statuses lets switchTo, startNewProfile and wipeSelectedProfile
    // call this without asking first.
    if (_state.status != SessionStatus::unlocked) {
        co_return;
    }
    // Keeps the object alive past setState, which may drop the last shared pointer and start the
    // close, so that isClosed can still be asked. If a page still holds the database, the lock
    // returns without waiting for that page.
    const std::shared_ptr<AppDatabase> opened = std::exchange(_openDatabase, nullptr);
    setState({SessionStatus::locked, _state.profiles, _state.selectedId, nullptr});
    if (opened && opened->isClosed()) {
        co_await opened->close();
    }
}

// Works at once and without a turn, so the selection can move while operations wait in the queue.
// Those tied to one profile keep its id from before the wait and compare it with isSelected
// afterwards. Outside locked the call is ignored, which keeps an open database from ending up
// under another profile's id.
void SessionController::selectProfile(const QString &profileId)
{
    if (_state.status != SessionStatus::locked) {
        return;
    }
    setState({SessionStatus::locked, _state.profiles, profileId, nullptr});
}

// The lock must come first, as selectProfile ignores the call while unlocked. During setup both
// steps do nothing and the setup stays.
QCoro::Task<void> SessionController::switchTo(QString profileId)
{
    const auto turn = co_await _queue.enter();
    co_await lockInTurn();
    selectProfile(profileId);
}

QCoro::Task<void> SessionController::startNewProfile()
{
    const auto turn = co_await _queue.enter();
    co_await lockInTurn();
    // The selection is carried into setup so that cancelNewProfile can return to the same profile.
    setState({SessionStatus::needsSetup, _state.profiles, _state.selectedId, nullptr});
}

void SessionController::cancelNewProfile()
{
    if (!_state.canCancelSetup()) {
        return;
    }
    // Taking the front needs at least one profile, so this relies on canCancelSetup refusing an
    // empty list. The profile selected before the setup is preferred if it is still listed.
    QString selected = _state.profiles.profiles.front().id;
    if (_state.selectedId && _state.profiles.byId(*_state.selectedId)) {
        selected = *_state.selectedId;
    }
    setState({SessionStatus::locked, _state.profiles, selected, nullptr});
}

// The number of profiles is the index, starting over at the palette's end: the first profile gets
// index 0, and so does one added when the list is as long as the palette. Removing a profile
// lowers the index, so a colour can come up again.
quint32 SessionController::nextProfileColor() const
{
    const auto count = static_cast<size_t>(_state.profiles.profiles.size());
    return ui::colorPalette[count % ui::colorPalette.size()];
}

// Creates the vault's database under a fresh id but leaves the list and the state alone. The
// profile can't be selected from the list until addAndSelect has added it.
QCoro::Task<std::pair<QString, std::shared_ptr<AppDatabase>>> SessionController::createProfile(QString pin)
{
    const QString profileId = newId();
    auto vault = vaultFor(profileId);
    auto database = co_await vault->create(std::move(pin));
    co_return std::make_pair(profileId, database);
}

// Called once the new database has its contents, so a listed profile is a filled one. The locked
// state set here is brief: both callers go on to opened, which needs the entry in the list.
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
    const auto turn = co_await _queue.enter();
    auto [profileId, database] = co_await createProfile(data.pin);
    SettingsRepository preferences(*database);
    // The name goes into the settings as well as the list, since publicInfo later prefers the one
    // in the settings.
    co_await preferences.set(settings::userName, data.userName.trimmed());
    co_await preferences.set(settings::modules, data.modules);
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
    const auto turn = co_await _queue.enter();
    auto [profileId, database] = co_await createProfile(std::move(pin));
    // Read now, because the backup is moved into replace below.
    QString name = backup.profileName().trimmed();
    BackupService service(*database);
    co_await service.replace(std::move(backup));
    co_await service.markBackupDone();
    // A name of blanks only is trimmed to empty and gets the fallback, stored in the settings too
    // so that database and list agree.
    if (name.isEmpty()) {
        name = QStringLiteral("Perfil restaurado");
        co_await SettingsRepository(*database).set(settings::userName, name);
    }
    co_await addAndSelect(profileId, name);
    co_await opened(vaultFor(profileId), profileId, database);
}

QCoro::Task<void> SessionController::wipeSelectedProfile()
{
    if (!_state.selectedId) {
        co_return;
    }
    // Only the profile the user chose to erase, even if the selection moves before the turn.
    const QString profileId = *_state.selectedId;
    const auto turn = co_await _queue.enter();
    if (!isSelected(profileId)) {
        co_return;
    }
    // The order matters: the session leaves the unlocked state before the vault is wiped, and the
    // list is saved last, so a wipe that throws leaves the profile listed and it can be tried
    // again.
    co_await lockInTurn();
    if (_services.clearReminders) {
        co_await _services.clearReminders(profileId);
    }
    co_await vaultFor(profileId)->wipe();
    // Drops the cached vault, so nothing later reaches the wiped profile through the old object.
    _vaults.remove(profileId);
    const ProfileList profiles = _state.profiles.without(profileId);
    co_await _services.registry->save(profiles);
    if (profiles.isEmpty()) {
        setState({SessionStatus::needsSetup, profiles, std::nullopt, nullptr});
    } else {
        setState({SessionStatus::locked, profiles, profiles.profiles.front().id, nullptr});
    }
}

// A blank name changes nothing. Otherwise settings and list both get the trimmed name, and the
// state follows once both are stored.
QCoro::Task<void> SessionController::renameProfile(QString name)
{
    const auto turn = co_await _queue.enter();
    const QString trimmed = name.trimmed();
    if (!_state.database || !_state.profile() || trimmed.isEmpty()) {
        co_return;
    }
    // The same shared pointer goes into the new state. Wrapping the database again would give it a
    // second count of holders, and either count could close it under the other.
    auto database = _state.database;
    co_await SettingsRepository(*database).set(settings::userName, trimmed);
    const ProfileList profiles = _state.profiles.withProfile(_state.profile()->copyWith(trimmed));
    co_await _services.registry->save(profiles);
    setState({SessionStatus::unlocked, profiles, _state.selectedId, database});
}

QCoro::Task<void> SessionController::setThemeColor(quint32 argb)
{
    const auto turn = co_await _queue.enter();
    if (!_state.database) {
        co_return;
    }
    // Widened before it is stored, so a colour with its top bit set stays positive: 0xFF000000
    // becomes 4278190080.
    co_await SettingsRepository(*_state.database).set(settings::themeColor, qint64(argb));
    // The InTurn form is needed here, as refreshPublicInfo would queue behind the turn this
    // operation holds.
    co_await refreshPublicInfoInTurn();
}

QCoro::Task<void> SessionController::setProfilePhoto(std::optional<QString> photo)
{
    const auto turn = co_await _queue.enter();
    if (!_state.database) {
        co_return;
    }
    co_await SettingsRepository(*_state.database).set(settings::profilePhoto, std::move(photo));
    co_await refreshPublicInfoInTurn();
}

QCoro::Task<void> SessionController::refreshPublicInfo()
{
    const auto turn = co_await _queue.enter();
    co_await refreshPublicInfoInTurn();
}

QCoro::Task<void> SessionController::refreshPublicInfoInTurn()
{
    if (_state.status != SessionStatus::unlocked || !_state.database || !_state.profile()) {
        co_return;
    }
    auto database = _state.database;
    const ProfileInfo entry = *_state.profile();
    const ProfileInfo info = co_await publicInfo(entry, database);
    // These are the fields publicInfo can change. When they all match, the registry isn't written
    // and no stateChanged goes out.
    if (info.name == entry.name && info.themeColor == entry.themeColor && info.photo == entry.photo) {
        co_return;
    }
    const ProfileList profiles = _state.profiles.withProfile(info);
    co_await _services.registry->save(profiles);
    setState({SessionStatus::unlocked, profiles, _state.selectedId, database});
}

// Runs the prompt through pauseAutoLock when that is provided, otherwise directly. The awaits stay
// inside the try so that an exception raised while the prompt is open, not just one from starting
// it, ends as false.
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

// Checks the PIN of a session that is already open, without changing its state. It shares the
// stored count with unlock, so wrong PINs typed here and on the lock page add up, and a wait
// started by one holds for the other.
QCoro::Task<UnlockResult> SessionController::verifyPin(QString pin)
{
    const auto turn = co_await _queue.enter();
    auto vault = currentVault();
    if (_state.status != SessionStatus::unlocked || !vault) {
        co_return UnlockWrongPin{PinAttempts{}};
    }
    const PinAttempts attempts = co_await readBoundedAttempts(vault);
    if (const auto wait = runningWait(attempts)) {
        co_return *wait;
    }
    const bool correct = co_await vault->verifyPin(std::move(pin));
    const PinAttempts after = co_await recordPinCheck(vault, attempts, correct);
    if (!correct) {
        co_return UnlockWrongPin{after};
    }
    co_return UnlockSuccess{};
}

QCoro::Task<void> SessionController::changePin(QString pin)
{
    const auto turn = co_await _queue.enter();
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

// Needs both the profile's flag and a device that is available now. The flag is left alone when
// the device isn't, so the choice applies again once it returns. It takes no turn, which lets
// unlockWithDevice ask before it queues.
QCoro::Task<bool> SessionController::deviceUnlockEnabled()
{
    auto vault = currentVault();
    if (!vault) {
        co_return false;
    }
    const auto flag = co_await vault->readMeta(QString::fromLatin1(deviceUnlockEntry));
    // A missing entry differs from "on" and so counts as off, which is how setDeviceUnlock stores
    // it.
    if (flag != QStringLiteral("on")) {
        co_return false;
    }
    co_return co_await _services.deviceAuth->available();
}

// Turning it on needs the device's confirmation, asked before the queue so that other operations
// don't wait for the prompt; turning it off doesn't. False means nothing was stored, also when the
// selection moved meanwhile.
QCoro::Task<bool> SessionController::setDeviceUnlock(bool on)
{
    if (!_state.selectedId) {
        co_return false;
    }
    const QString profileId = *_state.selectedId;
    if (on && !co_await askDevice(QStringLiteral("Ativar o Windows Hello no Vorlek"))) {
        co_return false;
    }
    const auto turn = co_await _queue.enter();
    if (!isSelected(profileId)) {
        co_return false;
    }
    co_await vaultFor(profileId)->writeMeta(QString::fromLatin1(deviceUnlockEntry),
                                            on ? std::optional<QString>(QStringLiteral("on")) : std::nullopt);
    co_return true;
}

// Takes a turn although it only reports, because readBoundedAttempts may write the shortened wait
// back.
QCoro::Task<PinAttempts> SessionController::readAttempts()
{
    const auto turn = co_await _queue.enter();
    auto vault = currentVault();
    if (!vault) {
        co_return PinAttempts{};
    }
    const PinAttempts attempts = co_await readBoundedAttempts(vault);
    co_return attempts;
}

// A wait stored while the clock ran ahead is cut to the longest wait from now, and stored so,
// so that it ends on the clock instead of lasting as long as the clock was wrong.
QCoro::Task<PinAttempts> SessionController::readBoundedAttempts(std::shared_ptr<Vault> vault)
{
    // After a right PIN the entry has no value, so decode must accept none.
    const PinAttempts stored = PinAttempts::decode(co_await vault->readMeta(QString::fromLatin1(attemptsEntry)));
    const PinAttempts bounded = stored.boundedAt(_services.clock->nowUtc());
    if (bounded != stored) {
        co_await vault->writeMeta(QString::fromLatin1(attemptsEntry), bounded.encode());
    }
    co_return bounded;
}

// No PIN is checked, right or wrong, while a wait runs.
std::optional<UnlockMustWait> SessionController::runningWait(const PinAttempts &attempts) const
{
    const auto remaining = attempts.remaining(_services.clock->nowUtc());
    // A wait with exactly zero left is over, and the PIN is checked.
    if (remaining.count() > 0) {
        return UnlockMustWait{remaining};
    }
    return std::nullopt;
}

// The one rule after every PIN check, wherever the PIN was typed: a wrong PIN counts and may
// start a wait, a right one clears the count.
QCoro::Task<PinAttempts> SessionController::recordPinCheck(std::shared_ptr<Vault> vault, PinAttempts before, bool correct)
{
    // `before` must have been read in this same turn, or a failure stored in between would be
    // overwritten.
    if (correct) {
        co_await vault->writeMeta(QString::fromLatin1(attemptsEntry), std::nullopt);
        co_return PinAttempts{};
    }
    const PinAttempts failed = before.registerFailure(_services.clock->nowUtc());
    // Stored before the caller learns the result, so a wrong PIN is already on record when it is
    // reported.
    co_await vault->writeMeta(QString::fromLatin1(attemptsEntry), failed.encode());
    co_return failed;
}

QCoro::Task<std::optional<QString>> SessionController::readProfileMeta()
{
    auto vault = currentVault();
    if (!vault) {
        co_return std::nullopt;
    }
    co_return co_await vault->readMeta(QString::fromLatin1(autoBackupPasswordEntry));
}

// Reads the entry of the given profile without touching the selection. It goes through vaultFor,
// so a profile not used so far gets its vault cached.
QCoro::Task<std::optional<QString>> SessionController::readProfileMeta(QString profileId)
{
    auto vault = vaultFor(profileId);
    if (!vault) {
        co_return std::nullopt;
    }
    co_return co_await vault->readMeta(QString::fromLatin1(autoBackupPasswordEntry));
}

// The vault is looked up once the turn has come, so the value goes to the profile selected then.
// With none selected, nothing is written.
QCoro::Task<void> SessionController::writeProfileMeta(std::optional<QString> value)
{
    const auto turn = co_await _queue.enter();
    auto vault = currentVault();
    if (!vault) {
        co_return;
    }
    co_await vault->writeMeta(QString::fromLatin1(autoBackupPasswordEntry), std::move(value));
}

}  // namespace vorlek::app
