// vorlek-dev csv --db FILE --hexkey HEX --out F.csv
// vorlek-dev auto-backup --db FILE --hexkey HEX --profile-id ID --dir D --keep N --password P [--now ISO]
//
// `csv` writes the spreadsheet of the profile's live transactions with the function the backup
// screen uses, and says on stderr how many damaged entries it left out. `auto-backup` runs one automatic backup into D as the timer does (file name,
// writing, pruning, the settings it records) and prints {"written": path, "removed": [...]};
// a failed run prints the card's message on stderr and exits 1.
#include "core/clock.h"
#include "core/date_time.h"
#include "data/backup/auto_backup.h"
#include "data/database/app_database.h"
#include "data/database/profile_file.h"
#include "data/export/csv_export.h"

#include "commands.h"
#include "messages.h"

#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <vector>

namespace vorlek::dev {

namespace {

// Used for failures the commands here report themselves; a missing required option is raised
// outside their try blocks and goes to the caller instead.
constexpr int exitFailure = 1;

void printError(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

// Reads the whole table, then drops soft-deleted rows in memory. The result is keyed by id so that
// the spreadsheet can look up what a transaction refers to; an id that belongs to a deleted row is
// simply absent.
template<TableRecord R>
QCoro::Task<QHash<QString, R>> liveById(AppDatabase &database)
{
    const std::vector<R> rows = co_await database.select<R>();
    QHash<QString, R> byId;
    for (const R &row : rows) {
        if (!row.deletedAt) {
            byId.insert(row.id, row);
        }
    }
    co_return byId;
}

// Gathers the lookups and the live transactions, lets transactionsCsv build the sheet, then adds
// the rows that could not be read to its count of left-out entries.
QCoro::Task<TransactionsSpreadsheet> spreadsheetOf(AppDatabase &database)
{
    const QHash<QString, Account> accounts = co_await liveById<Account>(database);
    const QHash<QString, CreditCard> cards = co_await liveById<CreditCard>(database);
    const QHash<QString, Category> categories = co_await liveById<Category>(database);
    // The rows and the unreadable count are taken inside one transaction, so both describe the
    // same read. The count is asked for after the select and copied out as a number, because tx is
    // not available once the callback has returned.
    const auto [rows, unreadable] = co_await database.transaction([](TransactionContext &tx) {
        std::vector<TransactionRecord> read = tx.select<TransactionRecord>();
        return std::pair(std::move(read), static_cast<qsizetype>(tx.unreadableRows().size()));
    });
    QList<TransactionRecord> live;
    for (const TransactionRecord &row : rows) {
        if (!row.deletedAt) {
            live.append(row);
        }
    }
    TransactionsSpreadsheet sheet = transactionsCsv(accounts, cards, categories, live);
    // Unreadable rows never reach transactionsCsv, so it cannot count them; without this line the
    // message on stderr would miss them.
    sheet.leftOut.add(row_checks::Fault::unreadable, unreadable);
    co_return sheet;
}

QCoro::Task<int> csvCommand(Options options)
{
    const QString db = requiredOption(options, QStringLiteral("db"));
    const QString key = requiredOption(options, QStringLiteral("hexkey"));
    const QString out = requiredOption(options, QStringLiteral("out"));
    try {
        QCoro::Task<std::unique_ptr<AppDatabase>> opening = openProfileDatabase(db, key.toLatin1());
        const std::unique_ptr<AppDatabase> database = co_await std::move(opening);
        const TransactionsSpreadsheet sheet = co_await spreadsheetOf(*database);
        // The sheet already holds its bytes, so the database can close before the output file is
        // written.
        co_await database->close();
        QSaveFile file(out);
        // The target is replaced at commit, so a failed write keeps an earlier spreadsheet intact.
        if (!file.open(QIODevice::WriteOnly) || file.write(sheet.bytes) != sheet.bytes.size() || !file.commit()) {
            printError(QStringLiteral("Não foi possível gravar ") + out);
            co_return exitFailure;
        }
        // Left-out entries are a warning: the file has been written and the exit code stays 0.
        if (sheet.leftOut.total() > 0) {
            printError(row_checks::leftOutText(sheet.leftOut, row_checks::RowsNoun::entries));
        }
    } catch (...) {
        printError(failureMessage(std::current_exception()));
        co_return exitFailure;
    }
    co_return 0;
}

// Wraps the password in the task type the backup run expects from its callback. The parameter is
// taken by value, so the coroutine keeps its own copy even if it resumes after the caller's string
// is gone.
QCoro::Task<std::optional<QString>> givenPassword(QString password)
{
    co_return password;
}

QCoro::Task<int> autoBackupCommand(Options options)
{
    const QString db = requiredOption(options, QStringLiteral("db"));
    const QString key = requiredOption(options, QStringLiteral("hexkey"));
    const QString profileId = requiredOption(options, QStringLiteral("profile-id"));
    const QString folder = requiredOption(options, QStringLiteral("dir"));
    const QString password = requiredOption(options, QStringLiteral("password"));
    bool keepIsNumber = false;
    const int keep = requiredOption(options, QStringLiteral("keep")).toInt(&keepIsNumber);
    // toInt clears the flag for text that is not a whole number or does not fit an int, so "3x"
    // and "-1" are both refused here, while "0" passes on to the run.
    if (!keepIsNumber || keep < 0) {
        printError(QStringLiteral("--keep deve ser um número inteiro não negativo."));
        co_return exitFailure;
    }
    std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
    if (const auto now = options.find(QStringLiteral("now")); now != options.end()) {
        // With --now the run happens at a fixed instant. The same clock goes to the database and
        // to the backup run, so both work with the same time.
        clock = std::make_shared<FixedClock>(DateTime::parseIsoText(now->second));
    }
    try {
        QCoro::Task<std::unique_ptr<AppDatabase>> opening = openProfileDatabase(db, key.toLatin1(), clock);
        const std::unique_ptr<AppDatabase> database = co_await std::move(opening);
        const auto_backup::RunResult result = co_await auto_backup::runInto(*database, profileId, folder, keep,
            [password](QString) { return givenPassword(password); }, *clock);
        co_await database->close();
        nlohmann::ordered_json report = nlohmann::ordered_json::object();
        // Null when the run wrote no backup file, so the key is present either way.
        report["written"] = result.written ? nlohmann::ordered_json(result.written->toStdString()) : nullptr;
        // Set as an array up front so that a run which removed nothing prints [] and not null.
        report["removed"] = nlohmann::ordered_json::array();
        for (const QString &path : result.removed) {
            report["removed"].push_back(path.toStdString());
        }
        std::printf("%s\n", report.dump().c_str());
        // Checked after the report is printed: a run that ends with a message still shows on
        // stdout what it wrote and removed, and then exits 1.
        if (result.message) {
            printError(*result.message);
            co_return exitFailure;
        }
    } catch (...) {
        printError(failureMessage(std::current_exception()));
        co_return exitFailure;
    }
    co_return 0;
}

}  // namespace

void registerExportCommands(CommandTable &table)
{
    table.emplace(QStringLiteral("csv"), Command{QStringLiteral("csv --db FILE --hexkey HEX --out F.csv"), csvCommand});
    table.emplace(QStringLiteral("auto-backup"),
        Command{QStringLiteral("auto-backup --db FILE --hexkey HEX --profile-id ID --dir D --keep N --password P [--now ISO]"),
            autoBackupCommand});
}

}  // namespace vorlek::dev
