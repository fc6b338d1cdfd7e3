// vorlek-dev screenshots --out DIR: every screenshot state the features declare, over a generated
// profile, at 1280 × 720 and 400 × 800, light and dark, rendered offscreen into PNG files named
// by route.
#include "commands.h"

#include "app/app_root.h"
#include "app/session/session_controller.h"
#include "app/shell/app_shell.h"
#include "core/errors.h"
#include "data/backup/backup_service.h"
#include "data/database/app_database.h"
#include "data/database/profile_file.h"
#include "data/vault/native_vault.h"
#include "data/vault/profile_registry.h"
#include "features/app_features.h"
#include "features/backup/backup_dialogs.h"
#include "features/feature_screenshots.h"
#include "platform/fake/device_auth_fake.h"
#include "platform/fake/fixed_app_support_folder.h"
#include "platform/fake/memory_protected_store.h"
#include "platform/fake/notifications_fake.h"
#include "platform/fake/system_theme_fake.h"
#include "shared/pin_pad/pin_pad.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

namespace vorlek::dev {

namespace {

// Used both to create the profile and to type on its lock page, so the two cannot drift apart.
constexpr char screenshotPin[] = "482915";
constexpr char screenshotBackupPassword[] = "senha-das-capturas";

// The least a root needs from its host: message channels, an empty data folder and no arguments.
// The real folder reaches the root through the platform object in startRoot.
class ToolHost final : public engine::EngineHost {
public:
    engine::MessageChannels &channels() override { return _channels; }
    QString dataFolder() const override { return {}; }
    QStringList entryArguments() const override { return {}; }

private:
    engine::MessageChannels _channels;
};

// Copies share the store and clock through their pointers. That is what lets the coroutines take
// this struct by value and still find the key that makeProfile put into the store.
struct Files {
    std::shared_ptr<MemoryProtectedStore> store = std::make_shared<MemoryProtectedStore>();
    std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
    QString folder;
    // A backup of the generated profile, opened by the import sheet and the wizard's restore.
    QString backupFile;
};

// One size and theme of the run.
struct Look {
    QSize size;
    bool dark = false;
};

// Creates the profile through a real session, so the registry, vault and key are laid out the way
// the app root will look for them. The store is in memory and the folder is the caller's. Locking
// at the end leaves the profile for fillProfile to open by file and key.
QCoro::Task<void> makeProfile(Files files)
{
    VaultContext context{files.store, std::make_shared<FixedAppSupportFolder>(files.folder), files.clock};
    app::SessionServices services;
    services.createVault = [context](const QString &id) { return std::shared_ptr<Vault>(createPlatformVault(id, context)); };
    services.registry = std::shared_ptr<ProfileRegistry>(createPlatformRegistry(context));
    services.deviceAuth = std::make_shared<platform::FakeDeviceAuth>();
    services.clock = files.clock;
    app::SessionController session(std::move(services));
    co_await session.init();
    app::OnboardingData data;
    data.userName = QStringLiteral("Ana Souza");
    data.pin = QString::fromLatin1(screenshotPin);
    data.modules = {AppModule::bills, AppModule::cards, AppModule::goals, AppModule::budget};
    data.accountName = QStringLiteral("Conta corrente");
    data.accountIcon = QStringLiteral("bank");
    data.accountColor = 0xFF1E88E5;
    co_await session.completeOnboarding(data);
    co_await session.lock();
}

// Finds the new profile's key in the store, runs the generate command on its database file, then
// writes a sealed backup of the result. It has to run after makeProfile and before the first
// screenshots, which need both the data and the backup file.
QCoro::Task<void> fillProfile(Files files)
{
    QString key;
    QString profileId;
    // The store belongs to this run and holds one profile, so one database key is expected; with
    // several, the last match would win.
    for (auto it = files.store->entries().cbegin(); it != files.store->entries().cend(); ++it) {
        if (it.key().endsWith(QStringLiteral("_db_key"))) {
            key = it.value();
            // Cuts a prefix of 5 characters and the 7 of "_db_key" off the entry's name. For an id
            // of 3 characters the name has 15, and 15 - 5 - 7 leaves 3.
            profileId = it.key().mid(5, it.key().size() - 5 - 7);
        }
    }
    // The generator command is private to its own source, so it is reached by name through a table
    // filled just for this call.
    CommandTable table;
    registerFinanceCommands(table);
    // There is no profile option, so the command takes its bare-file route. The seed is fixed, but
    // no day is given, so the generated data follows the day of the run.
    Options generate{{QStringLiteral("db"), QDir(files.folder).filePath(QStringLiteral("profile_%1.db").arg(profileId))},
                     {QStringLiteral("hexkey"), key},
                     {QStringLiteral("seed"), QStringLiteral("7")},
                     {QStringLiteral("transactions"), QStringLiteral("600")}};
    co_await table.at(QStringLiteral("generate")).run(generate);
    // The generate command has closed the database again, so it is opened anew for the backup.
    const std::unique_ptr<AppDatabase> database = co_await openProfileDatabase(generate.at(QStringLiteral("db")), key.toLatin1());
    const QByteArray sealed = (co_await BackupService(*database).exportBackup(QString::fromLatin1(screenshotBackupPassword))).bytes;
    co_await database->close();
    features::writeBackupFile(files.backupFile, sealed);
}

// Starts the app's root widget on fakes for device login, notifications and theme, with the store
// and folder from the files. Both callers declare the host before the root, so the host is
// destroyed after the root that uses it.
std::unique_ptr<QWidget> startRoot(engine::EngineHost &host, const Files &files, Look look)
{
    app::RootPlatform platform;
    platform.clock = files.clock;
    platform.folder = std::make_shared<FixedAppSupportFolder>(files.folder);
    platform.store = files.store;
    platform.deviceAuth = std::make_shared<platform::FakeDeviceAuth>();
    platform.notifications = std::make_shared<platform::FakeNotifications>();
    auto theme = std::make_unique<platform::FakeSystemTheme>();
    // The look's theme is set as the system theme before the root is created, so the first paint
    // already uses it.
    theme->set(look.dark ? platform::ColorScheme::dark : platform::ColorScheme::light);
    platform.systemTheme = std::move(theme);
    auto root = app::createAppRoot(host, features::appFeatures(), std::move(platform));
    root->resize(look.size);
    root->show();
    return root;
}

// The session works on the given root and carries what the states may need on the way: output
// folder, look, PIN, and the backup file with its password. The root must outlive it.
features::ScreenshotSession sessionOver(QWidget &root, const QDir &out, const Files &files, Look look)
{
    return features::ScreenshotSession(root, {.out = out,
                                              .size = look.size,
                                              .dark = look.dark,
                                              .pin = QString::fromLatin1(screenshotPin),
                                              .backupFile = files.backupFile,
                                              .backupPassword = QString::fromLatin1(screenshotBackupPassword)});
}

// Every feature's states of one stage, in the features' order.
QCoro::Task<int> shootStage(features::ScreenshotSession &shots, features::ScreenshotStage stage)
{
    int failures = 0;
    for (const features::ScreenshotState &state : features::allScreenshotStates()) {
        if (state.stage == stage) {
            failures += co_await state.shoot(shots);
        }
    }
    co_return failures;
}

// A run without profiles, from the welcome page.
QCoro::Task<int> shootFirstRun(QDir out, Files profile, Look look)
{
    // Declared first and so destroyed last: the folder is still there while the root is torn down,
    // and is removed afterwards.
    QTemporaryDir empty;
    // A new Files brings its own empty store, and the folder is empty too, so the app finds no
    // profile. Just the backup path is taken from the generated profile, for the restore step.
    Files files;
    files.folder = empty.path();
    files.backupFile = profile.backupFile;
    ToolHost host;
    auto root = startRoot(host, files, look);
    features::ScreenshotSession shots = sessionOver(*root, out, files, look);
    co_return co_await shootStage(shots, features::ScreenshotStage::firstRun);
}

// A run over the generated profile: its lock page, then the open profile.
QCoro::Task<int> shootProfile(QDir out, Files files, Look look)
{
    ToolHost host;
    auto root = startRoot(host, files, look);
    // The waiting lambdas capture this plain pointer; root owns the widget and lives until the
    // coroutine ends, past both waits.
    QWidget *rootWidget = root.get();
    features::ScreenshotSession shots = sessionOver(*root, out, files, look);
    // These states are shot before the PIN is typed, since typing it leaves the lock page.
    int failures = co_await shootStage(shots, features::ScreenshotStage::locked);
    // If the lock page never shows there is nothing to type the PIN into, so the remaining stages
    // are skipped and counted as a single extra failure.
    if (!co_await features::waitFor([rootWidget] { return features::visible<ui::PinPad>(*rootWidget) != nullptr; })) {
        QTextStream(stderr) << "A tela de bloqueio não apareceu." << Qt::endl;
        co_return failures + 1;
    }
    features::typePin(*features::visible<ui::PinPad>(*root), QString::fromLatin1(screenshotPin));
    // The shell becomes visible once the profile is open, and the pages can be shot from then on;
    // a timeout is again counted as one failure.
    if (!co_await features::waitFor([rootWidget] { return features::visible<app::AppShell>(*rootWidget) != nullptr; })) {
        QTextStream(stderr) << "O perfil não abriu." << Qt::endl;
        co_return failures + 1;
    }
    failures += co_await shootStage(shots, features::ScreenshotStage::pages);
    failures += co_await shootStage(shots, features::ScreenshotStage::flows);
    co_return failures;
}

QCoro::Task<int> screenshotsCommand(Options options)
{
    const QDir out(requiredOption(options, QStringLiteral("out")));
    // mkpath creates missing parents too and succeeds when the folder already exists, so a second
    // run can use the same one.
    if (!QDir().mkpath(out.path())) {
        throw ArgumentError(QStringLiteral("Não foi possível criar ") + out.path());
    }
    // Holds the profile and the backup for the whole command and is deleted when it ends, so it
    // must stay in this scope and not move into a helper.
    QTemporaryDir profileFolder;
    Files files;
    files.folder = profileFolder.path();
    files.backupFile = QDir(files.folder).filePath(QStringLiteral("capturas.fbak"));
    co_await makeProfile(files);
    co_await fillProfile(files);

    int failures = 0;
    // Two sizes and two themes make four looks, each with a first run and a profile run: eight
    // roots started one after another. The profile is generated once and used again for each look.
    for (const QSize size : {QSize(1280, 720), QSize(400, 800)}) {
        for (const bool dark : {false, true}) {
            failures += co_await shootFirstRun(out, files, {size, dark});
            failures += co_await shootProfile(out, files, {size, dark});
        }
    }
    // Failures from the eight runs are added up, so one bad state gives exit code 1 although the
    // other pictures are still taken.
    co_return failures == 0 ? 0 : 1;
}

}  // namespace

void registerScreenshotCommands(CommandTable &table)
{
    table[QStringLiteral("screenshots")] = {QStringLiteral("screenshots --out DIR"), screenshotsCommand};
}

}  // namespace vorlek::dev
