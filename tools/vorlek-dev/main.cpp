// vorlek-dev COMMAND [--option VALUE]...: developer commands over the application's layers.
#include "commands.h"
#include "messages.h"

#include "core/errors.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>

#include <exception>

namespace vorlek::dev {

QString requiredOption(const Options &options, const QString &name)
{
    const auto found = options.find(name);
    if (found == options.end()) {
        throw ArgumentError(QStringLiteral("Falta a opção --") + name + QLatin1Char('.'));
    }
    return found->second;
}

namespace {

CommandTable allCommands()
{
    CommandTable table;
    registerDatabaseCommands(table);
    registerBackupCommands(table);
    registerFinanceCommands(table);
    registerScreenshotCommands(table);
    registerFiguresCommands(table);
    registerCryptoCommands(table);
    registerSyncCommands(table);
    registerExportCommands(table);
    return table;
}

void printUsage(const CommandTable &table)
{
    QTextStream err(stderr);
    err << "uso:\n";
    for (const auto &[name, command] : table) {
        err << "  vorlek-dev " << command.usage << '\n';
    }
}

// Runs the command on the application's event loop and ends it with the command's exit code.
QCoro::Task<void> runCommand(Command command, Options options)
{
    int code = 1;
    std::exception_ptr failure;
    try {
        code = co_await command.run(std::move(options));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        QTextStream(stderr) << failureMessage(failure) << Qt::endl;
        code = 1;
    }
    QCoreApplication::exit(code);
}

}  // namespace

}  // namespace vorlek::dev

int main(int argc, char **argv)
{
    using namespace vorlek::dev;
    // Screens render offscreen; every other command needs no window system at all.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const CommandTable table = allCommands();
    // A command is one word ("open") or, for areas with several, two ("sync now").
    qsizetype words = 1;
    auto command = arguments.isEmpty() ? table.end() : table.find(arguments.first());
    if (command == table.end() && arguments.size() >= 2) {
        command = table.find(arguments.at(0) + QLatin1Char(' ') + arguments.at(1));
        words = 2;
    }
    Options options;
    bool wellFormed = command != table.end() && (arguments.size() - words) % 2 == 0;
    for (qsizetype i = words; wellFormed && i + 1 < arguments.size(); i += 2) {
        wellFormed = arguments[i].startsWith(QStringLiteral("--"));
        options[arguments[i].mid(2)] = arguments[i + 1];
    }
    if (!wellFormed) {
        printUsage(table);
        return 2;
    }
    QTimer::singleShot(0, &application, [cmd = command->second, options] { runCommand(cmd, options); });
    return application.exec();
}
