#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace vorlek::dev {

// A command's options as given: "--db FILE" becomes {"db": "FILE"}.
using Options = std::map<QString, QString>;

struct Command {
    QString usage;  // "open --db FILE --hexkey HEX"
    // Prints its result on stdout and returns the exit code; an exception is reported on stderr
    // and exits 1.
    std::function<QCoro::Task<int>(Options)> run;
};

using CommandTable = std::map<QString, Command>;

// The option's value; throws ArgumentError naming the option when it is missing.
QString requiredOption(const Options &options, const QString &name);

// One registration function per area, each defined in its commands_<area>.cpp and called from
// main.cpp.
void registerDatabaseCommands(CommandTable &table);
void registerBackupCommands(CommandTable &table);
void registerFinanceCommands(CommandTable &table);
void registerScreenshotCommands(CommandTable &table);
void registerFiguresCommands(CommandTable &table);
void registerCryptoCommands(CommandTable &table);
void registerSyncCommands(CommandTable &table);
void registerExportCommands(CommandTable &table);

}  // namespace vorlek::dev
