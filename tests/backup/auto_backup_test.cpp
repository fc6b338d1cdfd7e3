#include "qstring_printer.h"
#include "service_fixture.h"

#include "data/backup/auto_backup.h"
#include "data/repositories/settings_keys.h"
#include "data/repositories/settings_repository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vorlek {
namespace {

using test::run;
using test::TempFolder;

const QString profileId = QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");

// Builds preferences without a database. A key left out stays unset, which is how the cases below
// express a backup that is off or has never run.
AppPreferences preferencesWith(std::initializer_list<std::pair<QString, QString>> values)
{
    AppPreferences::SettingsMap map;
    for (const auto &[key, value] : values) {
        map.insert(key, value);
    }
    return AppPreferences::fromMap(map);
}

// The month is fixed to March 2025, so the cases differ by day and time alone.
DateTime utc(int day, int hour, int minute)
{
    return DateTime::fromUtc(QDate(2025, 3, day), QTime(hour, minute));
}

// Without a day setting the interval is one day, so a run is due from 23h55 on: 23h57 passes and
// 23h54 does not. At 7 days after the 10th at 08:00 the limit is the 17th at 07:55, so 07:56 is
// due. A last run later than now also counts as due, so a clock that was set back cannot block
// backups.
TEST(AutoBackupRules, IsDueAfterTheIntervalLessFiveMinutes)
{
    const QString dir = QStringLiteral("/backups");
    const QString lastRun = utc(10, 8, 0).toIsoText();
    struct Case {
        const char *what;
        AppPreferences preferences;
        DateTime now;
        bool due;
    };
    const Case cases[] = {
        {"off", preferencesWith({{QStringLiteral("auto_backup_last_at"), lastRun}}), utc(20, 8, 0), false},
        {"never ran", preferencesWith({{QStringLiteral("auto_backup_dir"), dir}}), utc(10, 8, 0), true},
        {"23h57 later", preferencesWith({{QStringLiteral("auto_backup_dir"), dir}, {QStringLiteral("auto_backup_last_at"), lastRun}}), utc(11, 7, 57), true},
        {"23h54 later", preferencesWith({{QStringLiteral("auto_backup_dir"), dir}, {QStringLiteral("auto_backup_last_at"), lastRun}}), utc(11, 7, 54), false},
        {"weekly, 6 days", preferencesWith({{QStringLiteral("auto_backup_dir"), dir}, {QStringLiteral("auto_backup_days"), QStringLiteral("7")}, {QStringLiteral("auto_backup_last_at"), lastRun}}), utc(16, 8, 0), false},
        {"weekly, 7 days", preferencesWith({{QStringLiteral("auto_backup_dir"), dir}, {QStringLiteral("auto_backup_days"), QStringLiteral("7")}, {QStringLiteral("auto_backup_last_at"), lastRun}}), utc(17, 7, 56), true},
        {"last run in the future", preferencesWith({{QStringLiteral("auto_backup_dir"), dir}, {QStringLiteral("auto_backup_last_at"), lastRun}}), utc(9, 8, 0), true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(auto_backup::isDue(c.preferences, c.now), c.due) << c.what;
    }
}

// The id is cut to its first eight characters, while the shorter "default" goes in whole. The
// expected time holds where toLocal gives São Paulo time, three hours behind UTC.
TEST(AutoBackupRules, FileNamesCarryTheShortIdAndLocalTime)
{
    EXPECT_EQ(auto_backup::filePrefix(profileId), QStringLiteral("vorlek-auto-0f1e2d3c-"));
    EXPECT_EQ(auto_backup::legacyFilePrefix(profileId), QStringLiteral("tavrino-auto-0f1e2d3c-"));
    EXPECT_EQ(auto_backup::filePrefix(QStringLiteral("default")), QStringLiteral("vorlek-auto-default-"));
    // 12:05:09 UTC is 09:05:09 in São Paulo.
    EXPECT_EQ(auto_backup::fileName(profileId, DateTime::fromUtc(QDate(2025, 3, 1), QTime(12, 5, 9)).toLocal()),
        QStringLiteral("vorlek-auto-0f1e2d3c-20250301-090509.fbak"));
}

// Each test gets its own fixture object and so its own temporary folder.
class AutoBackupFolder : public ::testing::Test {
protected:
    QString dir() const { return folder.path(); }

    // Files aged one minute apart, oldest first.
    QStringList makeFiles(const QString &prefix, int count, int minutesBack)
    {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            // The tens of i go into the day and the units into the seconds, so i = 12 gives
            // 20250301-000002. Names stay unique and sort by age while count is at most 100.
            const QString name = prefix + QStringLiteral("2025030%1-0000%2.fbak").arg(i / 10).arg(i % 10, 2, 10, QChar(u'0'));
            QFile file(QDir(dir()).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
            // With a count of 8 and minutesBack 0, the first file is 8 minutes old and the last
            // one is 1 minute old. A larger minutesBack makes a whole group older than another.
            file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60 * (minutesBack + count - i)),
                QFileDevice::FileModificationTime);
            names.append(name);
        }
        return names;
    }

    // Lists folders as well as files, so the decoy folder in the pruning test is counted too.
    QStringList remaining() const { return QDir(dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name); }

    TempFolder folder;
};

TEST_F(AutoBackupFolder, PrunesOnlyTheOldestOwnFiles)
{
    for (const int keep : {5, 10, 30}) {
        SCOPED_TRACE(keep);
        for (const QString &name : remaining()) {
            // One of the two calls applies to each entry: remove deletes files, and rmdir deletes
            // the empty folder left by the round before.
            QDir(dir()).remove(name);
            QDir(dir()).rmdir(name);
        }
        // The ages keep the groups apart: the older-prefix files are 101 and 102 minutes old,
        // while the newest group reaches 33 minutes at most, when keep is 30.
        const QStringList legacy = makeFiles(auto_backup::legacyFilePrefix(profileId), 2, 100);
        const QStringList own = makeFiles(auto_backup::filePrefix(profileId), keep + 3, 0);
        // Older than everything else here but under another profile's prefix, so pruning by age
        // alone would delete these first.
        const QStringList others = makeFiles(QStringLiteral("vorlek-auto-ffffffff-"), 40, 200);
        // Two decoys carry the profile's own prefix: a file that does not end in .fbak, and a
        // folder that does. Neither may be deleted or counted as a backup.
        QFile temporary(QDir(dir()).filePath(auto_backup::filePrefix(profileId) + QStringLiteral("x.fbak.tmp")));
        EXPECT_TRUE(temporary.open(QIODevice::WriteOnly));
        QDir(dir()).mkdir(auto_backup::filePrefix(profileId) + QStringLiteral("old.fbak"));

        // Both prefixes share one limit. With keep at 5 there are 2 + 8 = 10 matching files, so 5
        // have to go.
        const QStringList removed = auto_backup::prune(dir(), {auto_backup::filePrefix(profileId), auto_backup::legacyFilePrefix(profileId)}, keep);

        // Surplus of five: the two older-prefix files and the three oldest of the new prefix.
        QStringList expected;
        for (const QString &name : legacy + own.mid(0, 3)) {
            expected.append(QFileInfo(QDir(dir()).filePath(name)).absoluteFilePath());
        }
        // Comparing the lists also fixes the order, oldest first, and the absolute form of the
        // paths.
        EXPECT_EQ(removed, expected);
        const QStringList left = remaining();
        // The kept backups, the 40 files of the other profile and the two decoys: 47 entries when
        // keep is 5.
        EXPECT_EQ(left.size(), keep + 40 + 2);
        for (const QString &name : others + own.mid(3)) {
            EXPECT_TRUE(left.contains(name)) << name.toStdString();
        }
    }
}

TEST_F(AutoBackupFolder, WriteReplacesTheFileAndLeavesNoTemporary)
{
    const QString name = auto_backup::fileName(profileId, test::stamp().toLocal());
    auto_backup::writeFile(dir(), name, "first");
    // The same name again, so the second write has to replace a file that already exists.
    const QString path = auto_backup::writeFile(dir(), name, "second");
    EXPECT_EQ(path, QDir(dir()).filePath(name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
#ifndef Q_OS_WIN  // no mode bits there: the folder's access list decides
    EXPECT_EQ(test::permissionBits(path), 0600) << "readable by its owner alone, also when replaced";
#endif
    // An exact match on the whole listing, so a leftover temporary file under whatever name would
    // fail it.
    EXPECT_EQ(remaining(), QStringList{name});
    EXPECT_THROW(auto_backup::writeFile(QDir(dir()).filePath(QStringLiteral("missing")), name, "x"), StateError);
}

// Settings go through a repository on the same database that the backup run uses, so the tests see
// what a run stored and not a cached copy.
class AutoBackupRun : public test::BackupServiceTest {
protected:
    AppPreferences preferences() { return run(SettingsRepository(*database).read()); }
    void set(const Setting<std::optional<QString>> &setting, const QString &value) { run(SettingsRepository(*database).set(setting, value)); }

    // Runs one backup to its end. Passing nullopt plays a profile with no stored password. The
    // reader notes the id it was asked for and hands over a ready task, so no real password store
    // is involved.
    auto_backup::RunResult runOnce(std::optional<QString> password = QStringLiteral("senha forte"))
    {
        auto reader = [password, this](QString id) -> QCoro::Task<std::optional<QString>> {
            askedFor = id;
            return storedPassword(password);
        };
        return run(auto_backup::run(*database, profileId, reader, *clock));
    }

    static QCoro::Task<std::optional<QString>> storedPassword(std::optional<QString> password) { co_return password; }

    QString askedFor;
    TempFolder target;
};

TEST_F(AutoBackupRun, ReportsOffMissingPasswordAndMissingFolder)
{
    EXPECT_EQ(runOnce().message, auto_backup::offMessage());
    // Being switched off is reported to the caller but not stored as an error.
    EXPECT_FALSE(preferences().autoBackupError());

    set(settings::autoBackupDir, target.path());
    EXPECT_EQ(runOnce(std::nullopt).message, auto_backup::noPasswordMessage());
    EXPECT_EQ(askedFor, profileId);

    // A path inside the temporary folder that is never created, like a drive that has been
    // unplugged.
    const QString gone = target.file(QStringLiteral("pendrive"));
    set(settings::autoBackupDir, gone);
    const auto result = runOnce();
    EXPECT_EQ(result.message, QStringLiteral("A pasta \"") + gone
            + QStringLiteral("\" não foi encontrada (pendrive desconectado ou pasta apagada?)."));
    EXPECT_FALSE(result.written);
    // The failure is stored for later display, but the last run time stays empty, so a failed
    // attempt does not push back the next one.
    EXPECT_EQ(preferences().autoBackupError(), result.message);
    EXPECT_FALSE(preferences().autoBackupLastAt());
}

TEST_F(AutoBackupRun, WritesARestorableFileAndRecordsTheRun)
{
    set(settings::autoBackupDir, target.path());
    set(settings::autoBackupError, QStringLiteral("falha antiga"));
    // An old error is already stored, so the checks below also show that a successful run clears
    // it.
    const auto result = runOnce();
    ASSERT_FALSE(result.message) << result.message->toStdString();
    // Has to be an ASSERT, as the next line reads the path out of the optional.
    ASSERT_TRUE(result.written);
    EXPECT_EQ(QFileInfo(*result.written).fileName(), auto_backup::fileName(profileId, clock->nowLocal()));
    const AppPreferences after = preferences();
    EXPECT_FALSE(after.autoBackupError());
    // The run takes its time from the test clock, so the stored time can be compared exactly.
    EXPECT_EQ(after.autoBackupLastAt(), clock->nowUtc());
    EXPECT_TRUE(after.lastBackupAt());
    // No time has passed since the recorded run, so the folder being set is not enough to make
    // another one due.
    EXPECT_FALSE(auto_backup::isDue(after, clock->nowUtc()));
}

}  // namespace
}  // namespace vorlek
