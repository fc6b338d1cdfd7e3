// The welcome wizard's restore from a backup file, through the real file and password dialogs
// and the real session: a new profile on this computer made from the file.
#include "backup/backup_screen_driver.h"
#include "support/coro.h"
#include "support/temp_folder.h"

#include "app/pages/app_context.h"
#include "app/providers/run_providers.h"
#include "app/router/router.h"
#include "app/session/session_controller.h"
#include "data/backup/backup_container.h"
#include "data/backup/backup_service.h"
#include "data/database/app_database.h"
#include "data/database/profile_file.h"
#include "data/repositories/settings_repository.h"
#include "data/vault/native_vault.h"
#include "data/vault/profile_registry.h"
#include "features/onboarding/onboarding_page.h"
#include "features/onboarding/session_onboarding.h"
#include "platform/fake/device_auth_fake.h"
#include "platform/fake/fixed_app_support_folder.h"
#include "platform/fake/memory_protected_store.h"
#include "shared/ui/card.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace vorlek;
using vorlek::test::run;

namespace {

// Drives the wizard's restore page against a real SessionController whose key store is in memory
// and whose files live in a temporary folder. A test first writes an encrypted file with
// backupFile, clicks the restore button, answers the dialogs through the inherited driver, and
// then types the new PIN. The page state shows how far the wizard has come, while the session
// state shows whether a profile exists yet. The driver, the page and the app context share one
// host widget, so that widget has to outlive the page.
const QString filePassword = QStringLiteral("arquivo-da-ana");

// Pads the number to twelve decimal digits, so idOf(3) ends in 000000000003 and the result keeps
// the shape of a UUID.
QString idOf(int n)
{
    return QStringLiteral("3f2a9c10-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

class WizardRestore : public ::testing::Test, protected test::BackupScreenDriver {
protected:
    // Base classes are built before members, so the driver receives a reference to a host that
    // does not exist yet and can only store it at this point. The context takes the container and
    // the router, which is why both are declared before it.
    WizardRestore()
        : test::BackupScreenDriver(host),
          clock(std::make_shared<FixedClock>(DateTime::fromLocal(QDate(2025, 6, 10), QTime(12, 0)))),
          router(app::RouteTable{}, [] { return app::SessionStatus::needsSetup; }),
          context{container, router}
    {
        // The lambda below copies this struct, but the copies hold the same shared pointers, so
        // the registry and every vault created for a profile id work on one store, one folder and
        // one clock.
        const VaultContext vaults{std::make_shared<MemoryProtectedStore>(),
            std::make_shared<FixedAppSupportFolder>(folder.file(QStringLiteral("support"))), clock};
        app::SessionServices services;
        services.createVault = [vaults](const QString &id) { return std::shared_ptr<Vault>(createPlatformVault(id, vaults)); };
        services.registry = std::shared_ptr<ProfileRegistry>(createPlatformRegistry(vaults));
        services.deviceAuth = std::make_shared<platform::FakeDeviceAuth>();
        // Runs the prompt directly, with no auto-lock to hold back in this fixture.
        services.pauseAutoLock = [](std::function<QCoro::Task<bool>()> prompt) { return prompt(); };
        services.clock = clock;
        services.clearReminders = [](QString) -> QCoro::Task<void> { co_return; };
        session = std::make_shared<app::SessionController>(std::move(services));
        // Initialisation is a coroutine; it is run to its end here so that the page is built on a
        // session that has settled in needsSetup.
        run(session->init());
        container.overrideWith(app::autoLockPauseProvider, std::make_shared<platform::AutoLockPause>(*clock));
        app::holdContext(host, context);
        host.resize(400, 800);
        page = new features::OnboardingPage(features::OnboardingServices{std::make_shared<features::SessionOnboarding>(session)}, &host);
        // The page is a plain child with no layout around it, so it does not follow the host's
        // size by itself.
        page->resize(host.size());
        host.show();
        settle();
    }
    ~WizardRestore() override
    {
        // Deleting the page here takes it out of the host's children, so the host does not delete
        // it again. Settling afterwards lets queued work finish while the session, context and
        // folder still exist.
        delete page;
        settle();
    }

    // A file of the profile "Ana": one live and one deleted account, one live and one deleted
    // entry.
    QString backupFile()
    {
        // This second database only supplies the rows a newly created profile starts with. The
        // accounts and entries are added to the copied rows in memory, so the database can be
        // closed before them.
        const auto source = std::shared_ptr<AppDatabase>(run(openProfileDatabase(folder.file(QStringLiteral("other.db")),
            QByteArray("ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100"), clock)));
        BackupRows rows = run(BackupService(*source).snapshot()).rows();
        run(source->close());
        const DateTime at = clock->nowUtc();
        // The first round adds live account 1 and live entry 3, the second adds deleted account 2
        // and deleted entry 4.
        for (const bool deleted : {false, true}) {
            Account account;
            account.id = idOf(deleted ? 2 : 1);
            account.createdAt = account.updatedAt = at;
            account.deletedAt = deleted ? std::optional<DateTime>(at) : std::nullopt;
            account.name = deleted ? QStringLiteral("Antiga") : QStringLiteral("Carteira");
            account.type = AccountType::cash;
            account.color = 0xFF43A047;
            account.icon = QStringLiteral("wallet");
            rows.accounts.append(account);

            TransactionRecord entry;
            entry.id = idOf(deleted ? 4 : 3);
            entry.createdAt = entry.updatedAt = at;
            entry.deletedAt = account.deletedAt;
            entry.type = TransactionType::income;
            entry.amountCents = 250000;
            entry.date = QStringLiteral("2025-06-05");
            entry.description = QStringLiteral("Salário");
            // Both entries belong to live account 1, so not even the deleted entry points at a
            // deleted account.
            entry.accountId = idOf(1);
            entry.status = TransactionStatus::paid;
            entry.paymentMethod = PaymentMethod::pix;
            // An income entry needs a category of the income kind, and the first one found will
            // do. With none in the snapshot the id would keep its default.
            for (const Category &category : rows.categories) {
                if (category.kind == CategoryKind::income) {
                    entry.categoryId = category.id;
                    break;
                }
            }
            rows.transactions.append(entry);
        }
        // The name stored here is the one the restore card shows and the new profile receives.
        const QByteArray bytes = run(encryptBackup(BackupData(BackupData::currentSchemaVersion, at, QStringLiteral("Ana"), rows), filePassword));
        const QString path = folder.file(QStringLiteral("ana.fbak"));
        QFile file(path);
        // EXPECT is used because ASSERT macros return without a value and cannot stand in a
        // function that returns a QString. The file is closed, and its buffer flushed, when it
        // goes out of scope on return.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    // Hidden buttons are passed over, so a match means the user could see it now. Returns null
    // when there is none, which the tests use as a check of the current step.
    ui::Button *button(const QString &text) const
    {
        for (auto *candidate : page->findChildren<ui::Button *>()) {
            if (candidate->text() == text && candidate->isVisible()) {
                return candidate;
            }
        }
        return nullptr;
    }
    // Collects the label texts of visible restore cards. The list is empty while no card shows, so
    // it also serves as a waiting condition.
    QStringList cardTexts() const
    {
        QStringList texts;
        for (auto *card : page->findChildren<ui::Card *>(QStringLiteral("restoreCard"))) {
            if (card->isVisible()) {
                for (auto *label : card->findChildren<ui::Label *>()) {
                    texts.append(label->text());
                }
            }
        }
        return texts;
    }
    // Waits up to five seconds for a pad that is both visible and enabled, so the confirming round
    // cannot type into a pad that is still locked. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    void typePin(const QString &digits)
    {
        QWidget *pad = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (auto *candidate : page->findChildren<QWidget *>(QStringLiteral("pinPad"))) {
                if (candidate->isVisible() && candidate->isEnabled()) {
                    pad = candidate;
                }
            }
            return pad != nullptr;
        }, 5000));
        // QTest sends key events to exactly the widget it is given and does not follow the focus
        // proxy, so the proxy has to be looked up here.
        QTest::keyClicks(pad->focusProxy() != nullptr ? pad->focusProxy() : pad, digits);
        settle();
    }
    void startRestore()
    {
        ui::Button *restore = button(QStringLiteral("Restaurar de um arquivo de backup"));
        ASSERT_NE(restore, nullptr);
        QTest::mouseClick(restore, Qt::LeftButton);
    }

    // Members are destroyed in reverse order, so the folder comes first to outlast the session and
    // its open database files.
    test::TempFolder folder;
    std::shared_ptr<FixedClock> clock;
    app::ProviderContainer container;
    app::Router router;
    app::AppContext context;
    std::shared_ptr<app::SessionController> session;
    QWidget host;
    features::OnboardingPage *page = nullptr;
};

TEST_F(WizardRestore, CancellingTheFileOrThePasswordStaysOnTheWelcomeStep)
{
    const QString file = backupFile();
    startRestore();
    QFileDialog *dialog = waitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    settle();
    EXPECT_FALSE(page->state().isRestoring());

    // Starting again on the same page also proves that the first cancel left the button working.
    startRestore();
    answerFileDialog(waitForFileDialog(), file);
    cancelPasswordDialog();
    settle();
    EXPECT_FALSE(page->state().isRestoring());
    EXPECT_EQ(page->state().step(), 0);
    EXPECT_NE(button(QStringLiteral("Restaurar de um arquivo de backup")), nullptr);
    EXPECT_EQ(session->state().status, app::SessionStatus::needsSetup);
}

TEST_F(WizardRestore, AFileAndANewPinBecomeAProfileOfTheBackupsName)
{
    const QString file = backupFile();
    startRestore();
    answerFileDialog(waitForFileDialog(), file);
    // The wrong password leaves the dialog open with its message, so the second attempt goes into
    // the same dialog.
    typeExistingPassword(QStringLiteral("errada"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return passwordError() == QStringLiteral("Senha incorreta (ou arquivo alterado). Tente de novo."); }, 10000));
    typeExistingPassword(filePassword);
    // Waiting for the state alone would not be enough, because the card's texts are compared right
    // after this.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->state().isRestoring() && !cardTexts().isEmpty(); }, 10000));
    EXPECT_EQ(page->state().step(), 2);
    // The file holds two accounts and two entries, but the card counts only the live ones, hence 1
    // and 1.
    EXPECT_EQ(cardTexts(), (QStringList{QStringLiteral("Restaurando \"Ana\""),
                               QStringLiteral("1 contas e 1 lançamentos. Crie um PIN para este perfil neste aparelho.")}));
    EXPECT_EQ(session->state().status, app::SessionStatus::needsSetup) << "nothing is written before the PIN";

    // The first entry creates the PIN and the second confirms it.
    typePin(QStringLiteral("739146"));
    typePin(QStringLiteral("739146"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->state().status == app::SessionStatus::unlocked; }, 10000));
    EXPECT_EQ(session->state().profile()->name, QStringLiteral("Ana"));
    const auto database = session->database();
    // A select without a filter returns deleted rows too, so two rows are expected here where the
    // card said one.
    const auto accounts = run(database->select<Account>());
    ASSERT_EQ(accounts.size(), 2u) << "deleted rows travel with the backup";
    const auto transactions = run(database->select<TransactionRecord>());
    EXPECT_EQ(transactions.size(), 2u);
    EXPECT_TRUE(run(SettingsRepository(*database).read()).lastBackupAt()) << "a restore counts as a backup";
}

}  // namespace
