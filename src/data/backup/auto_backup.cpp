/*
 * Names, schedules, writes and prunes the automatic backup files of a profile. A run reads the
 * stored password, checks the folder, exports the database, writes the file, records the time and
 * only then deletes surplus files. Database work stays in the calling coroutine, while folder and
 * file work goes through offThread to a worker. Expected failures end up as text in the RunResult,
 * which is also stored as the last outcome, so a caller sees the same message that the settings
 * keep.
 */
#include "data/backup/auto_backup.h"

#include "core/crypto/secret_bytes.h"
#include "core/errors.h"
#include "data/backup/backup_file.h"
#include "data/backup/backup_service.h"
#include "data/database/app_database.h"
#include "data/repositories/settings_keys.h"
#include "data/repositories/settings_repository.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <type_traits>

namespace vorlek::auto_backup {

namespace {

constexpr qint64 secondsPerDay = 86'400;
constexpr qint64 earlySlackSeconds = 300;
constexpr qint64 microsPerSecond = 1'000'000;

// Our own errors pass on their message; anything else becomes one fixed text, so a caller can show
// the result whatever was thrown.
QString textOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VorlekError &known) {
        return known.message();
    } catch (...) {
        return QStringLiteral("erro inesperado.");
    }
}

QString failedMessage(const QString &reason)
{
    return QStringLiteral("Não foi possível salvar o backup automático: ") + reason;
}

QString pruneFailedMessage(const QString &reason)
{
    return QStringLiteral("O backup foi salvo, mas não foi possível apagar os arquivos antigos: ") + reason;
}

// Both the ending and one of the prefixes must match, which keeps unrelated files in a shared
// folder out of the count and out of the deletion.
bool isOwnBackupFile(const QString &name, const QStringList &prefixes)
{
    return name.endsWith(QStringLiteral(".fbak"))
        && std::any_of(prefixes.begin(), prefixes.end(), [&](const QString &p) { return name.startsWith(p); });
}

// Runs file work on a worker thread and hands back its result or its exception unchanged (a
// future would wrap any exception of ours as QUnhandledException).
template<typename Work>
QCoro::Task<std::invoke_result_t<Work>> offThread(Work work)
{
    using Result = std::invoke_result_t<Work>;
    // Carries success or failure back as a plain value, so the future itself never holds an
    // exception. If error is empty, value is set, which the dereference after the await relies on.
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    Outcome outcome = co_await QtConcurrent::run([work = std::move(work)]() {
        Outcome out;
        try {
            out.value = work();
        } catch (...) {
            out.error = std::current_exception();
        }
        return out;
    });
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    Result value = std::move(*outcome.value);
    co_return value;
}

// The type_identity_t keeps the value out of template deduction: T comes from the setting alone,
// and the value only has to convert to it.
template <typename T>
QCoro::Task<void> setSetting(AppDatabase &database, Setting<T> setting, std::type_identity_t<T> value)
{
    co_await SettingsRepository(database).set(setting, std::move(value));
}

}  // namespace

QString shortId(const QString &profileId) { return profileId.left(8); }
QString filePrefix(const QString &profileId) { return QStringLiteral("vorlek-auto-") + shortId(profileId) + u'-'; }
QString legacyFilePrefix(const QString &profileId)
{
    return QStringLiteral("tavrino-auto-") + shortId(profileId) + u'-';
}

// The stamp has a fixed width, so names with the same prefix sort by local time; prune uses this
// to break ties.
QString fileName(const QString &profileId, const DateTime &localTime)
{
    return filePrefix(profileId) + localTime.date().toString(u"yyyyMMdd") + u'-'
        + localTime.time().toString(u"HHmmss") + QStringLiteral(".fbak");
}

bool isDue(const AppPreferences &preferences, const DateTime &now)
{
    if (!preferences.autoBackupDir()) {
        return false;
    }
    const auto &last = preferences.autoBackupLastAt();
    if (!last || *last > now) {
        return true;
    }
    // With an interval of one day this is 86,400 - 300 = 86,100 seconds, so a check 23 h 55 min
    // after the last run is already due.
    const qint64 interval = qint64(preferences.autoBackupDays()) * secondsPerDay - earlySlackSeconds;
    return now.microsecondsSinceEpoch() - last->microsecondsSinceEpoch() >= interval * microsPerSecond;
}

QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    if (!writeOwnerOnlyFile(path, bytes)) {
        throw StateError(QStringLiteral("não foi possível gravar ") + path + QStringLiteral("."));
    }
    return path;
}

QStringList prune(const QString &folder, const QStringList &prefixes, int keep)
{
    QFileInfoList own;
    // Hidden files are listed so that they count towards the limit as well; symbolic links are
    // left out, so neither they nor their targets are touched.
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden)) {
        if (isOwnBackupFile(entry.fileName(), prefixes)) {
            own.append(entry);
        }
    }
    // Oldest first, because the loop below deletes from the front. The name settles equal
    // modification times, which makes the order the same on each call.
    std::sort(own.begin(), own.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime ma = a.lastModified(), mb = b.lastModified();
        return ma != mb ? ma < mb : a.fileName() < b.fileName();
    });
    QStringList removed;
    // A negative keep counts as 0, and fewer files than keep give no surplus. Seven files with
    // keep = 5 leave a surplus of 2, so indices 0 and 1 go.
    const qsizetype surplus = std::max<qsizetype>(0, own.size() - std::max(0, keep));
    for (qsizetype i = 0; i < surplus; ++i) {
        const QString path = own[i].absoluteFilePath();
        // The first file that cannot be deleted ends the pass, and the newer ones after it are not
        // tried.
        if (!QFile::remove(path)) {
            throw StateError(QStringLiteral("não foi possível apagar ") + path + QStringLiteral("."));
        }
        removed.append(path);
    }
    return removed;
}

bool folderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString offMessage() { return QStringLiteral("O backup automático está desligado."); }

QString noPasswordMessage()
{
    return QStringLiteral("A senha do backup automático não está salva neste computador. Desligue e ligue de novo.");
}

QString missingFolderMessage(const QString &folder)
{
    return QStringLiteral("A pasta \"") + folder + QStringLiteral("\" não foi encontrada (pendrive desconectado ou pasta apagada?).");
}

QCoro::Task<RunResult> run(AppDatabase &database, QString profileId, PasswordReader readPassword, const Clock &clock)
{
    SettingsRepository settings(database);
    const AppPreferences preferences = co_await settings.read();
    // Without a folder the run ends here, before runInto, so the stored outcome of the previous
    // run stays as it is.
    if (!preferences.autoBackupDir()) {
        RunResult off;
        off.message = offMessage();
        co_return off;
    }
    RunResult result = co_await runInto(database, std::move(profileId), *preferences.autoBackupDir(),
        preferences.autoBackupKeep(), std::move(readPassword), clock);
    co_return result;
}

// The database and the clock are held by reference across suspensions, so both must outlive the
// task. The password reader is taken by value and lives in the coroutine frame while its own task
// runs.
QCoro::Task<RunResult> runInto(AppDatabase &database, QString profileId, QString folder, int keep,
    PasswordReader readPassword, const Clock &clock)
{
    RunResult result;
    std::optional<QString> password = co_await readPassword(profileId);
    // The stored password is overwritten once the run is over, however it ends.
    const auto wipePassword = qScopeGuard([&password] {
        if (password) {
            crypto::wipe(*password);
        }
    });
    if (!password) {
        result.message = noPasswordMessage();
    } else if (!co_await offThread([folder] { return folderExists(folder); })) {
        result.message = missingFolderMessage(folder);
    } else {
        try {
            BackupService service(database);
            const QByteArray bytes = (co_await service.exportBackup(*password)).bytes;
            // One reading of the clock serves both the file name, in local time, and the stored
            // last run, so the two agree.
            const DateTime startedAt = clock.nowUtc();
            const QString name = fileName(profileId, startedAt.toLocal());
            // Set before the settings are touched: if storing them fails, the message says so, yet
            // the file is still reported and pruning still takes place.
            result.written = co_await offThread([folder, name, bytes] { return writeFile(folder, name, bytes); });
            co_await service.markBackupDone();
            co_await setSetting(database, settings::autoBackupLastAt, std::optional(startedAt));
        } catch (...) {
            result.message = failedMessage(textOf(std::current_exception()));
        }
        // Old files are deleted only once a new one exists, so a run that fails to write leaves
        // the earlier backups in place.
        if (result.written) {
            try {
                const QStringList prefixes{filePrefix(profileId), legacyFilePrefix(profileId)};
                result.removed = co_await offThread([folder, prefixes, keep] { return prune(folder, prefixes, keep); });
            } catch (...) {
                result.message = pruneFailedMessage(textOf(std::current_exception()));
            }
        }
    }
    // Reached on success too, where the empty message replaces the error of an earlier run. It
    // stands outside the try blocks, so a failure to store it reaches the caller as an exception.
    co_await setSetting(database, settings::autoBackupError, result.message);
    co_return result;
}

}  // namespace vorlek::auto_backup
