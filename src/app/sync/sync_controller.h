#pragma once

#include "core/clock.h"
#include "data/database/app_database.h"
#include "data/sync/cloud_store.h"
#include "data/sync/google_auth.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_link.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vorlek::app {

enum class SyncPhase { idle, syncing, needsSignIn, needsPassword };

// What the sync screens show: the phase and, after a sync, a notice about the computer's clock.
struct SyncActivity {
    SyncPhase phase = SyncPhase::idle;
    std::optional<QString> notice;

    friend bool operator==(const SyncActivity &, const SyncActivity &) = default;
};

// How the last call of syncNow ended, for the developer tool.
struct SyncRunReport {
    enum class Outcome { skipped, succeeded, failed };
    enum class Failure { none, passwordChanged, cloudMissing, damagedCopy, other };
    Outcome outcome = Outcome::skipped;
    Failure failure = Failure::none;
    QString message;
};

namespace sync_messages {
inline QString passwordChanged()
{
    return QStringLiteral("A senha da sincronização foi trocada em outro aparelho. Digite a senha nova.");
}
inline QString cloudMissing()
{
    return QStringLiteral("A cópia na nuvem foi apagada. Desligue e ligue a sincronização de novo.");
}
inline QString localWriteFailed()
{
    return QStringLiteral("Não foi possível gravar neste aparelho os dados da nuvem. A sincronização tenta de novo depois.");
}
QString clockNotice(qint64 minutes);
QString otherAccount(const QString &linkedEmail);
inline QString unconfirmedAccount()
{
    return QStringLiteral("Não foi possível confirmar a conta do Google. Tente de novo.");
}
}  // namespace sync_messages

// What the controller needs from the run, handed in so that tests and the developer tool can
// give their own.
struct SyncControllerServices {
    // The open profile's database, or none while no profile is open.
    std::function<std::shared_ptr<AppDatabase>()> database;
    // Re-reads the profile's public name, colour and photo after a merge may have changed them.
    std::function<QCoro::Task<void>()> refreshPublicInfo;
    std::shared_ptr<GoogleAuth> auth;
    CloudStoreFactory storeFactory;
    // Runs the browser sign-in with the automatic lock paused.
    std::function<QCoro::Task<GoogleTokens>(std::function<QCoro::Task<GoogleTokens>()>)> pauseWhile;
    std::shared_ptr<const Clock> clock;
};

// The one way to the cloud copy: holds the run's Google access, runs one sync at a time over the
// open profile and turns the engine's errors into a phase and an error text on the link.
class SyncController final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds quietAfterSync{3};
    static constexpr std::chrono::seconds quietAfterAttach{30};
    static constexpr qint64 clockNoticeSeconds = 300;

    explicit SyncController(SyncControllerServices services, QObject *parent = nullptr);

    const SyncActivity &activity() const { return _activity; }
    const SyncRunReport &lastRun() const { return _lastRun; }
    // False when the build has no usable Google configuration; everything then does nothing.
    bool isAvailable() const;
    std::optional<QString> unavailableReason() const;

    // Never fails. A call while a sync runs leaves one pending re-run.
    QCoro::Task<void> syncNow(bool interactive = false);
    QCoro::Task<GoogleTokens> signIn();
    QCoro::Task<QList<CloudFile>> listCloud(GoogleTokens tokens);
    QCoro::Task<void> createCloud(GoogleTokens tokens, QString password);
    QCoro::Task<OpenedCloud> openCloud(GoogleTokens tokens, CloudFile file, QString password);
    QCoro::Task<void> attach(OpenedCloud opened, bool replace);
    QCoro::Task<void> attachToNewProfile(SyncLink link);
    QCoro::Task<void> reenterPassword(QString password);
    QCoro::Task<void> deleteCloud();
    QCoro::Task<void> disconnect();

    // True while a sync runs or shortly after one (or after an attach): data changes then
    // come from the sync itself and must not start another.
    bool inQuietPeriod() const;

    // The notice for a server time, or none under five minutes of difference.
    std::optional<QString> clockNoticeFor(const std::optional<DateTime> &serverDate) const;

signals:
    void activityChanged();
    // A sync's write of the link has ended.
    void linkWriteEnded();

private:
    std::shared_ptr<AppDatabase> requireDatabase() const;
    std::shared_ptr<CloudStore> storeWith(const GoogleTokens &tokens) const;
    // A store for the sync that began at `epoch`: once the link is taken from that sync, its
    // next request fails before it is sent, so nothing more is sent or received for it.
    std::shared_ptr<CloudStore> storeFor(const GoogleTokens &tokens, quint64 epoch);
    // Whether the sync that began at `epoch` still speaks for the link.
    bool isCurrent(quint64 epoch) const { return epoch == _linkEpoch; }
    // Takes the link from every running sync: none of them writes it from now on, and the write
    // one of them may have under way has ended when this returns.
    QCoro::Task<void> takeLinkFromRunningSyncs();
    // Saves the link unless it was taken from the sync that began at `epoch`; false then.
    QCoro::Task<bool> saveIfCurrent(std::shared_ptr<AppDatabase> database, SyncLink link, quint64 epoch);
    QCoro::Task<std::optional<GoogleTokens>> accessFor(SyncLink link, bool interactive);
    QCoro::Task<GoogleTokens> signInFor(SyncLink link);
    QCoro::Task<GoogleTokens> browserSignIn();
    void holdTokens(GoogleTokens tokens);
    bool canReuseHeldTokens(const SyncLink &link) const;
    QCoro::Task<void> runSync(std::shared_ptr<AppDatabase> database, bool interactive);
    QCoro::Task<void> recordFailure(std::exception_ptr error, std::shared_ptr<AppDatabase> database, SyncLink link,
        bool changePhase, quint64 epoch);
    // The end of a sync whose link was taken from it: it leaves no phase of its own behind.
    void endTakenSync();
    void setActivity(SyncPhase phase, std::optional<QString> notice = std::nullopt);
    void quietFor(std::chrono::seconds length);
    DateTime now() const { return _services.clock->nowLocal(); }

    SyncControllerServices _services;
    SyncActivity _activity;
    SyncRunReport _lastRun;
    std::optional<GoogleTokens> _tokens;
    bool _running = false;
    bool _pending = false;
    // Moves on at every disconnect: a sync that began before may no longer write the link.
    quint64 _linkEpoch = 0;
    int _linkWrites = 0;
    // Disconnects under way; no sync starts meanwhile, so none reads the link being cleared.
    int _disconnecting = 0;
    DateTime _quietUntil = DateTime::fromLocal(QDate(2000, 1, 1));
};

}  // namespace vorlek::app
