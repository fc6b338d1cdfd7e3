/*
 * Runs the cloud sync of the open profile and keeps its link, tokens and visible activity in step.
 * syncNow() lets one run through at a time; runSync() reads the link, gets tokens from
 * accessFor(), lets SyncEngine do the exchange and saves the new link. recordFailure() turns an
 * exception into a phase, a report and an error stored in the link. A disconnect raises
 * _linkEpoch, and a run checks the epoch it started with before it writes, so a cleared link stays
 * cleared.
 */
#include "app/sync/sync_controller.h"

#include "shared/ui/detached_task.h"
#include "shared/ui/guarded_flow.h"
#include "data/backup/backup_service.h"

#include <QCoroSignal>
#include <QDebug>
#include <QPointer>
#include <QScopeGuard>

#include <cstdlib>

namespace vorlek::app {

namespace {

constexpr qint64 microsPerSecond = 1'000'000;

// The debug output's account of a failure; `ui::userMessage` gives the person's.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VorlekError &e) {
        return e.detail();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
}

// What a failed sync leaves behind.
struct FailureOutcome {
    // Text to store in the link; when empty, the stored link is left as it is.
    std::optional<QString> linkError;
    std::optional<SyncPhase> phase;
    // The held tokens were refused, so the next run must renew them or ask for a sign-in.
    bool dropTokens = false;
    SyncRunReport::Failure kind = SyncRunReport::Failure::other;
};

FailureOutcome classify(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CloudAuthException &) {
        // No link error here: the phase itself asks for the sign-in.
        return {std::nullopt, SyncPhase::needsSignIn, true, SyncRunReport::Failure::other};
    } catch (const SyncPasswordChanged &) {
        return {sync_messages::passwordChanged(), SyncPhase::needsPassword, false, SyncRunReport::Failure::passwordChanged};
    } catch (const SyncCloudMissing &) {
        return {sync_messages::cloudMissing(), SyncPhase::idle, false, SyncRunReport::Failure::cloudMissing};
    } catch (const CloudException &e) {
        return {e.message(), SyncPhase::idle, false, SyncRunReport::Failure::other};
    } catch (const GoogleAuthException &e) {
        return {e.message(), SyncPhase::idle, false, SyncRunReport::Failure::other};
    } catch (const BackupException &e) {
        // A damaged cloud copy stays damaged: the status card must say so.
        return {e.message(), SyncPhase::idle, false, SyncRunReport::Failure::damagedCopy};
    } catch (...) {
        // A database error during the merge: the details go to the debug output only.
        qWarning().noquote() << "Sincronização:" << describe(std::current_exception());
        return {sync_messages::localWriteFailed(), SyncPhase::idle, false, SyncRunReport::Failure::other};
    }
}

}  // namespace

QString sync_messages::clockNotice(qint64 minutes)
{
    return QStringLiteral("O relógio deste aparelho está %1 minutos diferente da hora certa. Acerte a data e a hora "
                          "para a sincronização decidir bem qual alteração é a mais nova.")
        .arg(minutes);
}

QString sync_messages::otherAccount(const QString &linkedEmail)
{
    return QStringLiteral("Você entrou com outra conta do Google. Entre com %1, a conta desta sincronização.")
        .arg(linkedEmail);
}

SyncController::SyncController(SyncControllerServices services, QObject *parent)
    : QObject(parent), _services(std::move(services))
{
}

bool SyncController::isAvailable() const
{
    return !unavailableReason();
}

std::optional<QString> SyncController::unavailableReason() const
{
    return _services.auth->unavailableReason();
}

// The scheduler asks this so that the tables a sync writes do not start another one. Quiet ends
// exactly at _quietUntil.
bool SyncController::inQuietPeriod() const
{
    return _running || now() < _quietUntil;
}

void SyncController::quietFor(std::chrono::seconds length)
{
    // Counts from now and replaces any earlier end, sooner or later; 2 seconds become 2,000,000
    // microseconds.
    _quietUntil = now().addMicroseconds(length.count() * microsPerSecond);
}

void SyncController::setActivity(SyncPhase phase, std::optional<QString> notice)
{
    SyncActivity next{phase, std::move(notice)};
    // Phase and notice are compared together, so a new notice in the same phase still emits. A
    // call without a notice clears the one before.
    if (next == _activity) {
        return;
    }
    _activity = std::move(next);
    emit activityChanged();
}

std::optional<QString> SyncController::clockNoticeFor(const std::optional<DateTime> &serverDate) const
{
    if (!serverDate) {
        return std::nullopt;
    }
    // The absolute value treats a fast clock like a slow one. Divisions round down: if 150 seconds
    // is past the threshold, it is told as 2 minutes.
    const qint64 micros = std::llabs(_services.clock->nowUtc().microsecondsSinceEpoch() - serverDate->microsecondsSinceEpoch());
    const qint64 seconds = micros / microsPerSecond;
    if (seconds < clockNoticeSeconds) {
        return std::nullopt;
    }
    return sync_messages::clockNotice(seconds / 60);
}

// For steps the person asked for, where a locked profile is an error; syncNow() returns quietly
// instead. The returned handle keeps the database open while the caller awaits, even if the
// session locks meanwhile.
std::shared_ptr<AppDatabase> SyncController::requireDatabase() const
{
    auto database = _services.database();
    if (!database) {
        throw StateError(QStringLiteral("O banco está bloqueado."));
    }
    return database;
}

std::shared_ptr<CloudStore> SyncController::storeWith(const GoogleTokens &tokens) const
{
    // A store never renews during an operation: it always sends the token it was made with.
    const QString accessToken = tokens.accessToken;
    return _services.storeFactory([accessToken]() -> QCoro::Task<QString> { co_return accessToken; });
}

// Unlike storeWith(), this store asks for its token through a check, so a request made after a
// disconnect fails. The QPointer covers a store that outlives the controller.
std::shared_ptr<CloudStore> SyncController::storeFor(const GoogleTokens &tokens, quint64 epoch)
{
    const QString accessToken = tokens.accessToken;
    const QPointer<SyncController> self(this);
    return _services.storeFactory([accessToken, self, epoch]() -> QCoro::Task<QString> {
        if (!self || !self->isCurrent(epoch)) {
            throw StateError(QStringLiteral("A sincronização foi desligada neste aparelho."));
        }
        co_return accessToken;
    });
}

QCoro::Task<void> SyncController::takeLinkFromRunningSyncs()
{
    // Raised before the wait, so no older run can begin another write: with the epoch going from 4
    // to 5, a run that holds 4 is refused in saveIfCurrent(). Writes already begun are waited for,
    // as they could otherwise land after the link is cleared.
    ++_linkEpoch;
    while (_linkWrites > 0) {
        co_await qCoro(this, &SyncController::linkWriteEnded);
    }
}

// Returns false, writing nothing, when a disconnect took the link since the epoch was read. A
// failed write is thrown on to the caller.
QCoro::Task<bool> SyncController::saveIfCurrent(std::shared_ptr<AppDatabase> database, SyncLink link, quint64 epoch)
{
    if (!isCurrent(epoch)) {
        co_return false;
    }
    // Nothing suspends between the check and this count, so a disconnect either stops the write or
    // waits for it.
    ++_linkWrites;
    std::exception_ptr failure;
    try {
        co_await SyncLinkRepository(*database).save(std::move(link));
    } catch (...) {
        // Held back so that the count and the signal below happen on failure too; without them a
        // disconnect would wait forever.
        failure = std::current_exception();
    }
    // Lowered before the signal, since the waiting loop tests the count again when it wakes.
    --_linkWrites;
    emit linkWriteEnded();
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return true;
}

// A run that lost its link counts as neither success nor failure, so its report is emptied. Phases
// other than syncing are left alone.
void SyncController::endTakenSync()
{
    _lastRun = SyncRunReport{};
    if (_activity.phase == SyncPhase::syncing) {
        setActivity(SyncPhase::idle);
    }
}

void SyncController::holdTokens(GoogleTokens tokens)
{
    _tokens = std::move(tokens);
}

bool SyncController::canReuseHeldTokens(const SyncLink &link) const
{
    // Tokens of another account must never serve this link: its file would look deleted.
    return _tokens && _tokens->isValid(*_services.clock) && !_tokens->email.isEmpty() && !link.email.isEmpty()
        && _tokens->email == link.email;
}

QCoro::Task<GoogleTokens> SyncController::browserSignIn()
{
    std::shared_ptr<GoogleAuth> auth = _services.auth;
    return _services.pauseWhile([auth]() { return auth->signIn(); });
}

// Accepts whichever account the person picks; signInFor() is the one that holds them to a link's
// account.
QCoro::Task<GoogleTokens> SyncController::signIn()
{
    GoogleTokens tokens = co_await browserSignIn();
    holdTokens(tokens);
    if (_activity.phase == SyncPhase::needsSignIn) {
        setActivity(SyncPhase::idle);
    }
    co_return tokens;
}

QCoro::Task<GoogleTokens> SyncController::signInFor(SyncLink link)
{
    GoogleTokens tokens = co_await browserSignIn();
    // A link without an address accepts any account. The checks come before holdTokens(), so
    // tokens of a wrong account are not kept.
    if (!link.email.isEmpty()) {
        if (tokens.email.isEmpty()) {
            throw GoogleAuthException(sync_messages::unconfirmedAccount());
        }
        if (tokens.email != link.email) {
            throw GoogleAuthException(sync_messages::otherAccount(link.email));
        }
    }
    holdTokens(tokens);
    if (_activity.phase == SyncPhase::needsSignIn) {
        setActivity(SyncPhase::idle);
    }
    co_return tokens;
}

// Tries the held tokens, then a renewal, then the browser if interactive. An empty result means
// that only the person can go on; a renewal that throws passes its error to the caller without
// trying the browser.
QCoro::Task<std::optional<GoogleTokens>> SyncController::accessFor(SyncLink link, bool interactive)
{
    if (canReuseHeldTokens(link)) {
        std::optional<GoogleTokens> held = _tokens;
        co_return held;
    }
    if (link.refreshToken) {
        std::optional<GoogleTokens> renewed = co_await _services.auth->renew(*link.refreshToken);
        if (renewed) {
            // A renewal does not look the address up; the tokens belong to the link's account.
            renewed->email = link.email;
            holdTokens(*renewed);
            co_return renewed;
        }
    }
    if (interactive) {
        co_return co_await signInFor(std::move(link));
    }
    co_return std::nullopt;
}

// Errors of the run do not reach the caller: they end up in _lastRun and, where there is one, in
// the phase.
QCoro::Task<void> SyncController::syncNow(bool interactive)
{
    if (!isAvailable()) {
        co_return;
    }
    std::shared_ptr<AppDatabase> database = _services.database();
    if (!database || _disconnecting > 0) {
        co_return;
    }
    // Calls during a run are folded together: three of them lead to one more run afterwards, which
    // is not interactive whatever was asked.
    if (_running) {
        _pending = true;
        co_return;
    }
    _running = true;
    _lastRun = SyncRunReport{};
    try {
        co_await runSync(database, interactive);
    } catch (...) {
        qWarning().noquote() << "Sincronização:" << describe(std::current_exception());
        _lastRun = SyncRunReport{SyncRunReport::Outcome::failed, SyncRunReport::Failure::other,
            ui::userMessage(std::current_exception())};
        // Only a phase left at syncing is reset; a request for a sign-in or a password stays on
        // show.
        if (_activity.phase == SyncPhase::syncing) {
            setActivity(SyncPhase::idle);
        }
    }
    // Cleared before the follow-up starts, or that call would find a run in progress and only mark
    // itself pending again.
    _running = false;
    quietFor(quietAfterSync);
    if (_pending) {
        _pending = false;
        ui::startDetached(syncNow(false), "sincronização");
    }
}

QCoro::Task<void> SyncController::runSync(std::shared_ptr<AppDatabase> database, bool interactive)
{
    // A disconnect while this sync runs takes the link from it: from then on it writes nothing,
    // so the link that the person cleared stays cleared.
    const quint64 epoch = _linkEpoch;
    SyncLinkRepository links(*database);
    const std::optional<SyncLink> link = co_await links.read();
    // Once the password is known to be wrong, background runs stop here until it is entered again;
    // an interactive run may still try.
    if (!link || (_activity.phase == SyncPhase::needsPassword && !interactive)) {
        co_return;
    }
    std::optional<GoogleTokens> tokens;
    std::exception_ptr signInError;
    try {
        tokens = co_await accessFor(*link, interactive);
    } catch (const GoogleAuthException &) {
        // A failed renewal (offline, say) stays quiet; a failed interactive sign-in is shown.
        if (!interactive && isCurrent(epoch)) {
            // Goes to syncNow(), which reports the failure without storing an error in the link.
            throw;
        }
        signInError = std::current_exception();
    }
    // Checked again, because a renewal or a browser sign-in can take long enough for a disconnect
    // to come between.
    if (!isCurrent(epoch)) {
        endTakenSync();
        co_return;
    }
    if (signInError) {
        // The phase stays as it was, since syncing has not begun; only the report and the link's
        // error change.
        co_await recordFailure(signInError, database, *link, false, epoch);
        co_return;
    }
    if (!tokens) {
        setActivity(SyncPhase::needsSignIn);
        co_return;
    }
    setActivity(SyncPhase::syncing);
    // Carried out of the handler, because co_await is not allowed inside a catch block.
    std::exception_ptr failure;
    try {
        std::shared_ptr<CloudStore> store = storeFor(*tokens, epoch);
        SyncEngine engine(*database, store);
        auto [synced, result] = co_await engine.sync(*link);
        SyncLink saved = synced.copyWith({.email = tokens->email.isEmpty() ? std::nullopt : std::optional(tokens->email),
            .refreshToken = tokens->refreshToken,
            .lastAt = _services.clock->nowLocal(),
            .clearError = true});
        // False means the person disconnected during the exchange, so no success is reported.
        if (!co_await saveIfCurrent(database, std::move(saved), epoch)) {
            endTakenSync();
            co_return;
        }
        if (_services.refreshPublicInfo) {
            co_await _services.refreshPublicInfo();
        }
        // Read after the exchange, when the store has had answers from the server to take the date
        // from.
        setActivity(SyncPhase::idle, clockNoticeFor(store->serverDate()));
        _lastRun = SyncRunReport{SyncRunReport::Outcome::succeeded, SyncRunReport::Failure::none, {}};
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await recordFailure(failure, database, *link, true, epoch);
    }
}

QCoro::Task<void> SyncController::recordFailure(std::exception_ptr error, std::shared_ptr<AppDatabase> database,
    SyncLink link, bool changePhase, quint64 epoch)
{
    if (!isCurrent(epoch)) {
        // The failure of a sync that was disconnected (its next request refused, say) is no
        // failure of the link, which is gone.
        endTakenSync();
        co_return;
    }
    const FailureOutcome outcome = classify(error);
    if (outcome.dropTokens) {
        _tokens.reset();
    }
    // The report uses the text that goes into the link, so both tell the same; failures without
    // one get the general message.
    _lastRun = SyncRunReport{SyncRunReport::Outcome::failed, outcome.kind,
        outcome.linkError.value_or(ui::userMessage(error))};
    if (changePhase && outcome.phase) {
        setActivity(*outcome.phase);
    }
    if (outcome.linkError) {
        // Starts from the link as read before the run, so the time of the last successful sync
        // stays.
        co_await saveIfCurrent(database, link.copyWith({.error = outcome.linkError}), epoch);
    }
}

QCoro::Task<QList<CloudFile>> SyncController::listCloud(GoogleTokens tokens)
{
    std::shared_ptr<CloudStore> store = storeWith(tokens);
    co_return co_await store->list();
}

// The link is saved only after the cloud copy exists, so a failure before that leaves the profile
// unlinked.
QCoro::Task<void> SyncController::createCloud(GoogleTokens tokens, QString password)
{
    std::shared_ptr<AppDatabase> database = requireDatabase();
    SyncLink link = co_await SyncEngine::createCloud(*database, tokens.email, std::move(password), tokens.refreshToken,
        storeWith(tokens));
    SyncLinkRepository links(*database);
    co_await links.save(link.copyWith({.lastAt = now()}));
}

// Touches neither the database nor the saved link; attach() does that once it is known whether to
// merge or replace.
QCoro::Task<OpenedCloud> SyncController::openCloud(GoogleTokens tokens, CloudFile file, QString password)
{
    co_return co_await SyncEngine::openCloud(tokens.email, std::move(file), std::move(password), storeWith(tokens),
        tokens.refreshToken);
}

QCoro::Task<void> SyncController::attach(OpenedCloud opened, bool replace)
{
    std::shared_ptr<AppDatabase> database = requireDatabase();
    // Begins before the data is written, so that the flood of table changes does not start the
    // debounce.
    quietFor(quietAfterAttach);
    BackupService backup(*database);
    if (replace) {
        co_await backup.replace(opened.data);
    } else {
        co_await backup.merge(opened.data);
    }
    SyncLinkRepository links(*database);
    // Saved after the data: if the merge or replacement throws, no link is left behind.
    co_await links.save(opened.link.copyWith({.lastAt = now()}));
    // Awaited, but a failure of this sync does not make the attach fail, as syncNow() keeps its
    // errors.
    co_await syncNow();
}

// Writes only the link, not the profile's data, and does not make the caller wait for the first
// sync.
QCoro::Task<void> SyncController::attachToNewProfile(SyncLink link)
{
    std::shared_ptr<AppDatabase> database = _services.database();
    if (!database) {
        co_return;
    }
    quietFor(quietAfterAttach);
    SyncLinkRepository links(*database);
    co_await links.save(link.copyWith({.lastAt = now()}));
    ui::startDetached(syncNow(), "sincronização");
}

QCoro::Task<void> SyncController::reenterPassword(QString password)
{
    std::shared_ptr<AppDatabase> database = requireDatabase();
    SyncLinkRepository links(*database);
    const std::optional<SyncLink> link = co_await links.read();
    if (!link) {
        co_return;
    }
    const std::optional<GoogleTokens> tokens = co_await accessFor(*link, true);
    if (!tokens) {
        co_return;
    }
    std::shared_ptr<CloudStore> store = storeWith(*tokens);
    const std::optional<CloudFile> file = co_await store->get(link->fileId);
    if (!file) {
        throw SyncCloudMissing();
    }
    // Opening the file tests the new password before anything local changes; if it throws, the
    // database and the link stay as they were.
    OpenedCloud opened = co_await SyncEngine::openCloud(link->email, *file, std::move(password), store);
    BackupService backup(*database);
    co_await backup.merge(opened.data);
    SyncLink renewed = opened.link;
    // openCloud() was given no refresh token here, so the old link's token is carried over by
    // hand.
    renewed.refreshToken = link->refreshToken;
    renewed.lastAt = now();
    renewed.error.reset();
    co_await links.save(std::move(renewed));
    // Needed before the sync below: it is not interactive, and runSync() would turn back while the
    // phase is needsPassword.
    setActivity(SyncPhase::idle);
    co_await syncNow();
}

QCoro::Task<void> SyncController::deleteCloud()
{
    std::shared_ptr<AppDatabase> database = requireDatabase();
    SyncLinkRepository links(*database);
    const std::optional<SyncLink> link = co_await links.read();
    if (!link) {
        co_return;
    }
    const std::optional<GoogleTokens> tokens = co_await accessFor(*link, true);
    if (!tokens) {
        co_return;
    }
    std::shared_ptr<CloudStore> store = storeWith(*tokens);
    // The cloud file goes first: if its removal fails, the profile stays linked and the deletion
    // can be tried again.
    co_await store->remove(link->fileId);
    co_await disconnect();
}

QCoro::Task<void> SyncController::disconnect()
{
    std::shared_ptr<AppDatabase> database = _services.database();
    if (!database) {
        co_return;
    }
    // A sync running now must not bring the link back when it ends, and none may start and
    // read the link before it is cleared.
    ++_disconnecting;
    // Lowers the count on an exception too. It is a count and not a flag, so that of two
    // overlapping disconnects the first to end does not let syncs start.
    const auto done = qScopeGuard([this] { --_disconnecting; });
    co_await takeLinkFromRunningSyncs();
    SyncLinkRepository links(*database);
    // Read before the clearing, which would lose the refresh token needed for the revocation.
    const std::optional<SyncLink> link = co_await links.read();
    co_await links.clear();
    if (link && link->refreshToken) {
        // Detached, so that disconnecting works without waiting for Google's answer.
        ui::startDetached(_services.auth->revoke(*link->refreshToken), "revogação do acesso ao Google");
    }
    _tokens.reset();
    setActivity(SyncPhase::idle);
}

}  // namespace vorlek::app
