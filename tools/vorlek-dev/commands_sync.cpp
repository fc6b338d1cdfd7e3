// vorlek-dev sync connect --db F --hexkey H --password P [--mode create|merge|replace] [--file-id ID]
// vorlek-dev sync now --db F --hexkey H
// vorlek-dev sync status --db F --hexkey H
// Every command also takes --cloud-config FILE: an INI file whose group [google] overrides the
// build's client_id, client_secret, auth_base, token_base, revoke_base, userinfo_base and
// drive_base (same https rule). They run the application's own controller, engine and store.
// Exit 0 on success, 2 for a wrong password, 3 for a missing or damaged cloud copy, 1 otherwise.
#include "app/sync/sync_controller.h"
#include "core/errors.h"
#include "data/database/profile_file.h"
#include "data/sync/drive_app_data_store.h"
#include "data/sync/google_config.h"
#include "platform/system_browser.h"

#include "commands.h"
#include "messages.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSettings>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>

namespace vorlek::dev {

namespace {

using app::SyncController;
using app::SyncPhase;
using app::SyncRunReport;

// These codes are the interface to calling scripts, which read them as the exit status set by
// runCommand in main.cpp, so changing a number changes what callers see.
constexpr int exitFailure = 1;
constexpr int exitWrongPassword = 2;
constexpr int exitCloudCopy = 3;

// An error that ends a command with its exit code and message.
struct CommandFailure {
    int code;
    QString message;
};

// Messages go to stderr so that stdout carries nothing but the JSON of printJson and can be piped
// to a parser.
void printError(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

// ordered_json keeps the keys in the order they are written, and dump() without an indent puts the
// whole object on one line, so each result is one line of output.
void printJson(const nlohmann::ordered_json &json)
{
    std::printf("%s\n", json.dump().c_str());
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Starts from the build's values and replaces only the keys found in the file: a file holding just
// drive_base leaves the other six settings as built.
GoogleConfig cloudConfig(const Options &options)
{
    GoogleConfig config = GoogleConfig::fromBuild();
    const auto file = options.find(QStringLiteral("cloud-config"));
    if (file == options.end()) {
        return config;
    }
    // QSettings does not throw for a file it cannot read; it would look empty, and the command
    // would go on against the build's addresses without a word.
    if (!QFileInfo(file->second).isReadable()) {
        throw ArgumentError(QStringLiteral("Não foi possível ler ") + file->second);
    }
    QSettings ini(file->second, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("google"));
    auto text = [&ini](const char *key, QString &target) {
        // The test is for presence, not content: an absent key keeps the build's value, while a
        // key with nothing after the equals sign replaces it with an empty text.
        if (ini.contains(QLatin1String(key))) {
            target = ini.value(QLatin1String(key)).toString();
        }
    };
    auto base = [&ini](const char *key, QUrl &target) {
        if (ini.contains(QLatin1String(key))) {
            target = parseBaseAddress(ini.value(QLatin1String(key)).toString());
        }
    };
    text("client_id", config.clientId);
    text("client_secret", config.clientSecret);
    base("auth_base", config.authBase);
    base("token_base", config.tokenBase);
    base("revoke_base", config.revokeBase);
    base("userinfo_base", config.userInfoBase);
    base("drive_base", config.driveBase);
    return config;
}

// The controller, engine and store of the application over one profile file.
class SyncSession {
public:
    // A static factory, because a constructor cannot co_await the opening of the database. Options
    // come by value so that the coroutine owns them across its suspensions.
    static QCoro::Task<std::unique_ptr<SyncSession>> open(Options options)
    {
        const GoogleConfig config = cloudConfig(options);
        // Checked before the database is opened, so a bad configuration ends the command with
        // nothing to close.
        if (const auto problem = config.problem()) {
            throw CommandFailure{exitFailure, *problem};
        }
        QCoro::Task<std::unique_ptr<AppDatabase>> opening =
            openProfileDatabase(requiredOption(options, QStringLiteral("db")), requiredOption(options, QStringLiteral("hexkey")).toLatin1());
        std::shared_ptr<AppDatabase> database = co_await std::move(opening);
        // The constructor is private, which rules out std::make_unique here.
        co_return std::unique_ptr<SyncSession>(new SyncSession(config, std::move(database)));
    }

    SyncController &controller() { return *_controller; }
    AppDatabase &database() { return *_database; }
    // A destructor cannot co_await, so the session's owner awaits this before letting it go;
    // runSyncCommand does so whether the command succeeded or failed.
    QCoro::Task<void> close() { return _database->close(); }

private:
    // Wires the services by hand. Sign-in and the Drive store share one network manager, and
    // sign-in and the controller share one clock.
    SyncSession(const GoogleConfig &config, std::shared_ptr<AppDatabase> database) : _database(std::move(database))
    {
        auto network = std::make_shared<QNetworkAccessManager>();
        auto clock = std::make_shared<SystemClock>();
        GoogleAuthServices auth;
        auth.config = config;
        auth.network = network;
        auth.clock = clock;
        auth.openBrowser = [](QUrl url) { return platform::openInSystemBrowser(std::move(url)); };
        app::SyncControllerServices services;
        // Copied from the member, because the parameter of the same name was moved from above and
        // is now null. The lambda holds this copy instead of the session's address.
        const std::shared_ptr<AppDatabase> held = _database;
        services.database = [held] { return held; };
        services.auth = createGoogleAuth(std::move(auth));
        // Copied out because the factory outlives this constructor, while config is a reference to
        // a local of open().
        const QUrl drive = config.driveBase;
        services.storeFactory = [drive, network](AccessTokenGetter token) {
            return std::shared_ptr<CloudStore>(std::make_shared<DriveAppDataStore>(drive, network, std::move(token)));
        };
        // Runs the action at once; the command line has nothing to pause around it.
        services.pauseWhile = [](std::function<QCoro::Task<GoogleTokens>()> action) { return action(); };
        services.clock = clock;
        _controller = std::make_unique<SyncController>(std::move(services));
    }

    // Declared before _controller, so it is initialized first and destroyed last.
    std::shared_ptr<AppDatabase> _database;
    std::unique_ptr<SyncController> _controller;
};

// The names are part of the JSON that nowCommand prints, so renaming one changes the output. The
// switch has no default, which lets a compiler warn when a new phase is not handled.
const char *phaseName(SyncPhase phase)
{
    switch (phase) {
    case SyncPhase::idle:
        return "idle";
    case SyncPhase::syncing:
        return "syncing";
    case SyncPhase::needsSignIn:
        return "needsSignIn";
    case SyncPhase::needsPassword:
        return "needsPassword";
    }
    return "idle";
}

// Gives the stored link or ends the command with exit code 1. The reference stays valid across the
// wait because runSyncCommand keeps the session until the command has finished.
QCoro::Task<SyncLink> requireLink(AppDatabase &database)
{
    const std::optional<SyncLink> link = co_await SyncLinkRepository(database).read();
    if (!link) {
        throw CommandFailure{exitFailure, QStringLiteral("Este perfil não está ligado a uma cópia na nuvem.")};
    }
    co_return *link;
}

// An explicit --file-id must match a listed file. Without it the list must hold exactly one: no
// file gives exit code 3, two files give 1, since nothing is missing and the user has to choose.
CloudFile chooseFile(const QList<CloudFile> &files, const Options &options)
{
    const auto wanted = options.find(QStringLiteral("file-id"));
    if (wanted != options.end()) {
        for (const CloudFile &file : files) {
            if (file.id == wanted->second) {
                return file;
            }
        }
        throw CommandFailure{exitCloudCopy, QStringLiteral("A cópia na nuvem não existe mais.")};
    }
    if (files.isEmpty()) {
        throw CommandFailure{exitCloudCopy, QStringLiteral("Não há cópia na nuvem nesta conta.")};
    }
    if (files.size() > 1) {
        throw CommandFailure{exitFailure, QStringLiteral("Há mais de uma cópia na nuvem: escolha uma com --file-id.")};
    }
    return files.first();
}

QCoro::Task<int> connectCommand(SyncSession &session, Options options)
{
    // Read first, so a missing password ends the command before the browser sign-in starts.
    const QString password = requiredOption(options, QStringLiteral("password"));
    // The iterator points into this coroutine's own copy of the options, so it is still valid
    // after the waits below.
    const auto modeOption = options.find(QStringLiteral("mode"));
    SyncController &controller = session.controller();
    const GoogleTokens tokens = co_await controller.signIn();
    const QList<CloudFile> files = co_await controller.listCloud(tokens);
    QString mode = modeOption != options.end() ? modeOption->second : QString();
    // Without a mode, an empty account means create, but a single existing copy is enough to stop
    // with exit code 1, so a new copy is never added beside others unasked. An empty --mode value
    // counts as none.
    if (mode.isEmpty()) {
        if (!files.isEmpty()) {
            throw CommandFailure{exitFailure, QStringLiteral("Já há cópias na nuvem: escolha --mode create, merge ou replace.")};
        }
        mode = QStringLiteral("create");
    }
    // An explicit create goes ahead even when copies exist, and does not look at --file-id.
    if (mode == QLatin1String("create")) {
        co_await controller.createCloud(tokens, password);
    } else if (mode == QLatin1String("merge") || mode == QLatin1String("replace")) {
        const CloudFile file = chooseFile(files, options);
        // Declared outside the try so that attach runs after it: a failure of attach is not turned
        // into code 2 or 3 here but reaches runSyncCommand, which gives 1.
        OpenedCloud opened;
        try {
            opened = co_await controller.openCloud(tokens, file, password);
        } catch (const WrongSecretException &error) {
            throw CommandFailure{exitWrongPassword, error.message()};
        } catch (const BackupException &error) {
            throw CommandFailure{exitCloudCopy, error.message()};
        }
        // Reached only once openCloud has accepted the password. The flag is true for replace and
        // false for merge.
        co_await controller.attach(std::move(opened), mode == QLatin1String("replace"));
    } else {
        throw CommandFailure{exitFailure, QStringLiteral("--mode deve ser create, merge ou replace.")};
    }
    // Read back from the database, so the output shows the link as stored, and a link that was not
    // saved ends in an error instead of a success.
    const SyncLink link = co_await requireLink(session.database());
    printJson({{"fileId", utf8(link.fileId)}, {"syncId", utf8(link.syncId)}, {"email", utf8(link.email)}});
    co_return 0;
}

QCoro::Task<int> nowCommand(SyncSession &session, Options)
{
    // The link itself is not used; the call gives a profile without one its own message before any
    // sync starts.
    co_await requireLink(session.database());
    SyncController &controller = session.controller();
    co_await controller.syncNow(false);
    // The outcome is taken from the controller's report, not from syncNow's return.
    const SyncRunReport report = controller.lastRun();
    if (report.outcome == SyncRunReport::Outcome::succeeded) {
        printJson({{"result", "ok"}});
        co_return 0;
    }
    const SyncPhase phase = controller.activity().phase;
    QString message = report.message;
    // A report without a message still needs a text: the phase tells an expired sign-in from a run
    // that did not happen.
    if (message.isEmpty()) {
        message = phase == SyncPhase::needsSignIn ? QStringLiteral("O acesso ao Google expirou. Entre de novo.")
                                                  : QStringLiteral("A sincronização não rodou.");
    }
    // The failure is told twice, as JSON on stdout for scripts and as text on stderr. The code is
    // then returned, not thrown, so runSyncCommand does not print the message again.
    printJson({{"result", "error"}, {"message", utf8(message)}, {"phase", phaseName(phase)}});
    printError(message);
    // A changed password gives 2, a missing or damaged copy 3, and any other failure 1.
    switch (report.failure) {
    case SyncRunReport::Failure::passwordChanged:
        co_return exitWrongPassword;
    case SyncRunReport::Failure::cloudMissing:
    case SyncRunReport::Failure::damagedCopy:
        co_return exitCloudCopy;
    default:
        co_return exitFailure;
    }
}

// Prints the link stored in the profile without calling the controller, so it starts no sign-in or
// sync.
QCoro::Task<int> statusCommand(SyncSession &session, Options)
{
    const SyncLink link = co_await requireLink(session.database());
    // An unset value becomes JSON null, distinct from an empty text. Both branches name
    // ordered_json because the conditional operator needs a common type.
    auto optionalText = [](const std::optional<QString> &text) {
        return text ? nlohmann::ordered_json(utf8(*text)) : nlohmann::ordered_json(nullptr);
    };
    // The key and the refresh token never leave the database.
    printJson({{"sync_file_id", utf8(link.fileId)}, {"sync_id", utf8(link.syncId)}, {"sync_salt", utf8(link.saltHex)},
        {"sync_iterations", link.iterations}, {"sync_remote_modified", utf8(link.remoteModified)},
        {"sync_hash", utf8(link.lastHash)}, {"sync_email", utf8(link.email)},
        {"sync_last_at", link.lastAt ? nlohmann::ordered_json(utf8(link.lastAt->toUtc().toIsoText())) : nlohmann::ordered_json(nullptr)},
        {"sync_error", optionalText(link.error)}});
    co_return 0;
}

using SyncCommand = QCoro::Task<int> (*)(SyncSession &, Options);

// Opens the session, runs the command, closes the session, and only then reports a failure.
QCoro::Task<int> runSyncCommand(SyncCommand command, Options options)
{
    // Kept outside the try, since co_await is not allowed in a catch handler: the handlers just
    // record the failure, and the close is awaited after them.
    std::unique_ptr<SyncSession> session;
    int code = exitFailure;
    std::optional<CommandFailure> failure;
    try {
        session = co_await SyncSession::open(options);
        code = co_await command(*session, options);
    } catch (const CommandFailure &error) {
        failure = error;
    } catch (const std::exception &) {
        failure = CommandFailure{exitFailure, failureMessage(std::current_exception())};
    }
    // Null when open() itself threw, in which case there is no session to close.
    if (session) {
        co_await session->close();
    }
    if (failure) {
        printError(failure->message);
        co_return failure->code;
    }
    co_return code;
}

}  // namespace

// The keys have two words joined by one space, just as main joins the first two arguments when the
// first alone names no command. The usage texts are what printUsage lists.
void registerSyncCommands(CommandTable &table)
{
    table.emplace(QStringLiteral("sync connect"),
        Command{QStringLiteral("sync connect --db F --hexkey H --password P [--mode create|merge|replace] [--file-id ID] [--cloud-config FILE]"),
            [](Options options) { return runSyncCommand(connectCommand, std::move(options)); }});
    table.emplace(QStringLiteral("sync now"),
        Command{QStringLiteral("sync now --db F --hexkey H [--cloud-config FILE]"),
            [](Options options) { return runSyncCommand(nowCommand, std::move(options)); }});
    table.emplace(QStringLiteral("sync status"),
        Command{QStringLiteral("sync status --db F --hexkey H [--cloud-config FILE]"),
            [](Options options) { return runSyncCommand(statusCommand, std::move(options)); }});
}

}  // namespace vorlek::dev
