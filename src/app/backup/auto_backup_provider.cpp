/*
 * Runs automatic backups for the selected profile while its database is available. Building
 * autoBackupSyncProvider starts two timers that share one check: it reads the preferences, asks
 * whether a backup is due and, if so, runs it with a password read through the session. The
 * provider's value is always 0; its use lies in the timers, which end in its dispose callback.
 */
#include "app/backup/auto_backup_provider.h"

#include "shared/ui/detached_task.h"
#include "app/providers/database_provider.h"
#include "app/providers/run_providers.h"
#include "app/session/session_controller.h"
#include "data/backup/auto_backup.h"
#include "data/repositories/settings_repository.h"

#include <QDebug>
#include <QTimer>

#include <chrono>

namespace vorlek::app {

namespace {

using namespace std::chrono_literals;

constexpr auto firstCheckDelay = 15s;
constexpr auto checkInterval = 1800s;

// Copied into each check, so that a coroutine keeps the database and clock alive across its waits.
// The session is held weakly; storedPassword gives no password once it is gone.
struct CheckContext {
    std::shared_ptr<AppDatabase> database;
    QString profileId;
    std::weak_ptr<SessionController> session;
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<AutoBackupRunFlag> flag;
    std::shared_ptr<bool> disposed;
};

QCoro::Task<std::optional<QString>> storedPassword(std::weak_ptr<SessionController> session, QString profileId)
{
    const auto controller = session.lock();
    if (!controller) {
        co_return std::nullopt;
    }
    co_return co_await controller->readProfileMeta(std::move(profileId));
}

QCoro::Task<void> checkAndRun(CheckContext context)
{
    SettingsRepository settings(*context.database);
    const AppPreferences preferences = co_await settings.read();
    // Tested again after the read: the provider may have been disposed during the wait.
    if (*context.disposed || !auto_backup::isDue(preferences, context.clock->nowLocal())) {
        co_return;
    }
    const auto session = context.session;
    co_await auto_backup::run(*context.database, context.profileId,
        [session](QString profileId) { return storedPassword(session, std::move(profileId)); }, *context.clock);
}

QCoro::Task<void> check(CheckContext context)
{
    // No wait lies between this test and setting the flag, so on one thread two checks cannot both
    // pass.
    if (context.flag->running || *context.disposed) {
        co_return;
    }
    context.flag->running = true;
    // Copied first, because the move below leaves context.flag empty.
    const auto flag = context.flag;
    // An exception that escaped would leave the flag set and block later checks.
    try {
        co_await checkAndRun(std::move(context));
    } catch (const std::exception &error) {
        qDebug().noquote() << "Backup automático:" << error.what();
    } catch (...) {
        qDebug().noquote() << "Backup automático: erro desconhecido";
    }
    flag->running = false;
}

}  // namespace

const Provider<std::shared_ptr<AutoBackupRunFlag>> autoBackupRunFlagProvider{
    "autoBackupRunFlag", [](auto &) { return std::make_shared<AutoBackupRunFlag>(); }, true};

const Provider<int> autoBackupSyncProvider{"autoBackupSync", [](auto &ref) {
    std::shared_ptr<AppDatabase> database;
    try {
        database = ref.watch(databaseProvider);
    } catch (...) {
        return 0;
    }
    const auto session = ref.read(sessionProvider);
    const std::optional<QString> profileId = ref.watchSelect(sessionProvider,
        [](const std::shared_ptr<SessionController> &controller) { return controller->state().selectedId; });
    if (!database || !profileId) {
        return 0;
    }
    const CheckContext context{database, *profileId, session, ref.read(clockProvider),
        ref.read(autoBackupRunFlagProvider), std::make_shared<bool>(false)};
    auto first = std::make_shared<QTimer>();
    auto periodic = std::make_shared<QTimer>();
    first->setSingleShot(true);
    const auto runCheck = [context] { ui::startDetached(check(context), "backup automático"); };
    QObject::connect(first.get(), &QTimer::timeout, runCheck);
    QObject::connect(periodic.get(), &QTimer::timeout, runCheck);
    // Both timers count from now: checks fall at 15 seconds, then at 30 minutes, 60 minutes and so
    // on.
    first->start(firstCheckDelay);
    periodic->start(checkInterval);
    // The callback is the lasting owner of both timers; without it they would be destroyed at the
    // return. A check still reading preferences stops at the disposed mark, while a backup already
    // begun is not stopped by it here.
    ref.onDispose([disposed = context.disposed, first, periodic]() mutable {
        *disposed = true;
        first.reset();
        periodic.reset();
    });
    return 0;
}};

}  // namespace vorlek::app
