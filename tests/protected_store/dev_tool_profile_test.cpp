// The developer tool's generated profile, opened as the program opens it: through the registry,
// the protected store and the vault of the user's data folder, with the PIN.
#include "data/database/app_database.h"
#include "data/vault/native_vault.h"
#include "data/vault/profile_registry.h"
#include "platform/sealed_file_store.h"
#include "platform/user_app_support_folder.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace vorlek;
using vorlek::test::run;

namespace {

struct ToolRun {
    int exitCode = -1;
    QJsonObject printed;  // the last line on stdout
};

// Runs the tool with dataHome in place of the user's data folder, so the real profiles are left
// alone, and waits for it to end. If the last line is not JSON, printed is an empty object and the
// callers find no values in it.
ToolRun generateProfile(const QString &dataHome, const QString &pin)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The user's data folder as each system names it to a program it starts.
#ifdef Q_OS_WIN
    environment.insert(QStringLiteral("APPDATA"), QDir::toNativeSeparators(dataHome));
#else
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
#endif
    process.setProcessEnvironment(environment);
    process.start(QDir(QString::fromUtf8(VORLEK_BIN_DIR)).filePath(QStringLiteral("vorlek-dev")),
        {QStringLiteral("generate"), QStringLiteral("--profile"), QStringLiteral("Casa de teste"), QStringLiteral("--pin"), pin,
            QStringLiteral("--transactions"), QStringLiteral("300"), QStringLiteral("--today"), QStringLiteral("2025-06-15")});
    // An EXPECT, since an ASSERT can only return from a void function.
    EXPECT_TRUE(process.waitForFinished(120'000));
    // Without the trim, the line break that ends the output would make the last piece of the split
    // empty.
    const QByteArray last = process.readAllStandardOutput().trimmed().split('\n').last();
    return ToolRun{process.exitCode(), QJsonDocument::fromJson(last).object()};
}

struct UserData {
    explicit UserData(const QString &root) : folder(std::make_shared<UserAppSupportFolder>(root)) {}
    // Declared before context: members are initialised in this order, and context is built from
    // folder.
    std::shared_ptr<const AppSupportFolder> folder;
    VaultContext context{createPlatformProtectedStore(folder), folder, std::make_shared<SystemClock>()};
};

TEST(DevToolProfile, TheProgramsVaultOpensTheGeneratedProfileWithItsPin)
{
    const test::TempFolder home;
    const ToolRun made = generateProfile(home.path(), QStringLiteral("402918"));
    ASSERT_EQ(made.exitCode, 0);
    const QString id = made.printed.value(QStringLiteral("id")).toString();

    // Built only after the tool has ended, so the registry and the vault here start from what it
    // left on disk.
    UserData user(home.path());
    const ProfileList listed = run(NativeProfileRegistry(user.context).load());
    ASSERT_TRUE(listed.byId(id)) << "the registry lists it";
    EXPECT_EQ(listed.byId(id)->name, QStringLiteral("Casa de teste"));
    EXPECT_EQ(listed.last, id);

    NativeVault vault(id, user.context);
    EXPECT_EQ(made.printed.value(QStringLiteral("path")).toString(), vault.dbFile());
    // One digit off: a wrong PIN gives a null database instead of an exception, and the same vault
    // must still open with the right PIN afterwards.
    EXPECT_EQ(run(vault.unlock(QStringLiteral("402919"))), nullptr);
    const std::shared_ptr<AppDatabase> database = run(vault.unlock(QStringLiteral("402918")));
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(run(database->count<TransactionRecord>()), made.printed.value(QStringLiteral("transactions")).toInteger());
    // The 300 asked for is a lower bound, so the exact count above is compared with what the tool
    // printed.
    EXPECT_GE(made.printed.value(QStringLiteral("transactions")).toInteger(), 300);
    // Closed while its folder still exists: home is declared first and so is destroyed last.
    run(vault.close());
}

// A PIN the wizard would refuse makes no profile at all.
TEST(DevToolProfile, APinTheWizardRefusesMakesNothing)
{
    // Six digits in running order, a letter among the digits, and only four digits.
    for (const QString &pin : {QStringLiteral("123456"), QStringLiteral("12a456"), QStringLiteral("4029")}) {
        const test::TempFolder home;
        EXPECT_EQ(generateProfile(home.path(), pin).exitCode, 1) << pin.toStdString();
        // The registry is read as well, since an exit code of 1 alone would not show that nothing
        // was left behind.
        UserData user(home.path());
        EXPECT_TRUE(run(NativeProfileRegistry(user.context).load()).isEmpty()) << pin.toStdString();
    }
}

}  // namespace
