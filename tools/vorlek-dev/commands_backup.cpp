// vorlek-dev export --db FILE --hexkey HEX --password P --out F.fbak
// vorlek-dev import --db FILE --hexkey HEX --password P --in F.fbak --mode merge|replace
//
// Both go through the backup service. The export writes every row that its import accepts and
// says on stderr how many damaged rows it left out, and why. The import opens the backup before it opens the
// database, so that a wrong password (exit 2) or an unusable file (exit 3) leaves the database
// untouched; a backup whose rows the database refuses is unusable too (exit 3, nothing
// written). It then prints one JSON line with the number of rows of every table. Every other
// failure exits 1 with a pt-BR message.
#include "core/errors.h"
#include "data/backup/backup_container.h"
#include "data/backup/backup_file.h"
#include "data/backup/backup_service.h"
#include "data/database/app_database.h"
#include "data/database/profile_file.h"

#include <QHash>
#include <QSaveFile>
#include <QStringList>

#include "commands.h"
#include "messages.h"

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <optional>

namespace vorlek::dev {

namespace {

constexpr int exitFailure = 1;
constexpr int exitWrongPassword = 2;
constexpr int exitUnusableBackup = 3;

std::optional<QString> optionValue(const Options &options, const QString &name)
{
    const auto found = options.find(name);
    return found == options.end() ? std::nullopt : std::optional<QString>(found->second);
}

void printError(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

int usage(const char *command)
{
    std::fprintf(stderr, "uso: vorlek-dev %s\n", command);
    return exitFailure;
}

template<TableRecord R>
QCoro::Task<void> addCount(AppDatabase &database, nlohmann::ordered_json &counts)
{
    const qint64 rows = co_await database.count<R>();
    counts[RecordTraits<R>::table.sqlName] = rows;
}

// Every row, soft-deleted ones included: they travel in backups like the others.
QCoro::Task<nlohmann::ordered_json> rowCounts(AppDatabase &database)
{
    nlohmann::ordered_json counts = nlohmann::ordered_json::object();
    co_await addCount<Account>(database, counts);
    co_await addCount<Category>(database, counts);
    co_await addCount<CreditCard>(database, counts);
    co_await addCount<Recurrence>(database, counts);
    co_await addCount<TransactionRecord>(database, counts);
    co_await addCount<Budget>(database, counts);
    co_await addCount<Goal>(database, counts);
    co_await addCount<GoalEntry>(database, counts);
    co_await addCount<AppSetting>(database, counts);
    co_return counts;
}

QCoro::Task<std::unique_ptr<AppDatabase>> openDatabase(const QString &path, const QString &hexKey)
{
    QCoro::Task<std::unique_ptr<AppDatabase>> opening = openProfileDatabase(path, hexKey.toLatin1());
    co_return co_await std::move(opening);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QCoro::Task<void> applyImport(BackupService &service, BackupData data, bool replace)
{
    if (replace) {
        co_await service.replace(std::move(data));
    } else {
        co_await service.merge(std::move(data));
    }
}

QCoro::Task<int> exportCommand(Options options)
{
    const auto db = optionValue(options, QStringLiteral("db")), key = optionValue(options, QStringLiteral("hexkey"));
    const auto password = optionValue(options, QStringLiteral("password")), out = optionValue(options, QStringLiteral("out"));
    if (!db || !key || !password || !out) {
        co_return usage("export --db FILE --hexkey HEX --password P --out F.fbak");
    }
    try {
        const std::unique_ptr<AppDatabase> database = co_await openDatabase(*db, *key);
        const BackupService service(*database);
        const SealedBackup sealed = co_await service.exportBackup(*password);
        co_await database->close();
        if (!writeFile(*out, sealed.bytes)) {
            printError(QStringLiteral("Não foi possível gravar ") + *out);
            co_return exitFailure;
        }
        if (sealed.leftOut.total() > 0) {
            printError(row_checks::leftOutText(sealed.leftOut));
        }
    } catch (...) {
        printError(failureMessage(std::current_exception()));
        co_return exitFailure;
    }
    co_return 0;
}

QCoro::Task<int> importCommand(Options options)
{
    const auto db = optionValue(options, QStringLiteral("db")), key = optionValue(options, QStringLiteral("hexkey"));
    const auto password = optionValue(options, QStringLiteral("password")), in = optionValue(options, QStringLiteral("in"));
    const auto mode = optionValue(options, QStringLiteral("mode"));
    if (!db || !key || !password || !in || !mode
        || (*mode != QStringLiteral("merge") && *mode != QStringLiteral("replace"))) {
        co_return usage("import --db FILE --hexkey HEX --password P --in F.fbak --mode merge|replace");
    }
    BackupData data;
    try {
        const QByteArray bytes = readBackupFile(*in);
        data = co_await decryptBackup(bytes, *password);
    } catch (const WrongSecretException &error) {
        printError(error.message());
        co_return exitWrongPassword;
    } catch (const BackupException &error) {
        printError(error.message());
        co_return exitUnusableBackup;
    } catch (const StateError &) {
        printError(QStringLiteral("Não foi possível ler ") + *in);
        co_return exitUnusableBackup;
    }
    std::unique_ptr<AppDatabase> database;
    int code = 0;
    try {
        database = co_await openDatabase(*db, *key);
        BackupService service(*database);
        co_await applyImport(service, std::move(data), *mode == QStringLiteral("replace"));
        const nlohmann::ordered_json counts = co_await rowCounts(*database);
        std::printf("%s\n", counts.dump().c_str());
    } catch (const BackupException &error) {
        printError(error.message());
        code = exitUnusableBackup;
    } catch (...) {
        printError(failureMessage(std::current_exception()));
        code = exitFailure;
    }
    if (database) {
        co_await database->close();
    }
    co_return code;
}

}  // namespace

void registerBackupCommands(CommandTable &table)
{
    table.emplace(QStringLiteral("export"), Command{QStringLiteral("export --db FILE --hexkey HEX --password P --out F.fbak"), exportCommand});
    table.emplace(QStringLiteral("import"), Command{QStringLiteral("import --db FILE --hexkey HEX --password P --in F.fbak --mode merge|replace"), importCommand});
}

}  // namespace vorlek::dev
