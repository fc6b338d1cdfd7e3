#pragma once

#include "core/clock.h"
#include "core/date_time.h"
#include "data/repositories/app_preferences.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vorlek {

class AppDatabase;

// The file rules of automatic backups. Several profiles may share one folder: each file name
// carries the profile's short id, so each profile counts and prunes only its own files.
namespace auto_backup {

// The first 8 code units of the profile id (all of a shorter id).
QString shortId(const QString &profileId);
// "vorlek-auto-<short id>-".
QString filePrefix(const QString &profileId);
// "tavrino-auto-<short id>-": older versions' files, still counted and pruned.
QString legacyFilePrefix(const QString &profileId);
// The prefix, then the local time as "yyyyMMdd-HHmmss", then ".fbak".
QString fileName(const QString &profileId, const DateTime &localTime);

// Off without a folder; due without a last run, after the interval less five minutes (so that a
// check a little early on the next day still runs), and when the last run lies in the future:
// a clock corrected backwards must not stop the backups until it catches up.
bool isDue(const AppPreferences &preferences, const DateTime &now);

// Writes the bytes to folder/name through a temporary file of a random name created exclusively
// in the same folder, synced to disk and then renamed over the target, so that a reader never
// sees a half-written file. Returns the full path; throws StateError on failure.
QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes);
// Deletes the oldest (by modification time) of the folder's own regular ".fbak" files whose
// names start with one of the prefixes, keeping `keep`. No recursion. Returns the deleted paths;
// throws StateError when one cannot be deleted.
QStringList prune(const QString &folder, const QStringList &prefixes, int keep);
bool folderExists(const QString &path);

// How one run ended. `message` is none on success; `written` is set as soon as the file exists,
// even when the pruning afterwards failed.
struct RunResult {
    std::optional<QString> message;
    std::optional<QString> written;
    QStringList removed;
};

// Reads the profile's stored password; none when this computer holds none.
using PasswordReader = std::function<QCoro::Task<std::optional<QString>>(QString profileId)>;

// One automatic backup of the open profile into its folder, whether or not it is due. The
// outcome is also stored under auto_backup_error. Once the file is written the run counts as
// done (last run and last backup move); a failure to prune is then reported on its own.
QCoro::Task<RunResult> run(AppDatabase &database, QString profileId, PasswordReader readPassword, const Clock &clock);
// The same run into a given folder with a given number of files to keep.
QCoro::Task<RunResult> runInto(AppDatabase &database, QString profileId, QString folder, int keep,
    PasswordReader readPassword, const Clock &clock);

// The fixed texts of a run.
QString offMessage();
QString noPasswordMessage();
QString missingFolderMessage(const QString &folder);

}  // namespace auto_backup

}  // namespace vorlek
