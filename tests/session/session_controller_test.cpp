#include "support/coro.h"
#include "support/temp_folder.h"

#include "app/session/session_controller.h"
#include "data/backup/backup_service.h"
#include "data/vault/native_vault.h"
#include "data/vault/profile_registry.h"
#include "platform/fake/device_auth_fake.h"
#include "platform/fake/fixed_app_support_folder.h"
#include "platform/fake/memory_protected_store.h"

#include <gtest/gtest.h>

using namespace vorlek;
using namespace vorlek::app;

namespace {

constexpr char pin[] = "482915";

// Sessions over a real vault and registry in a temporary folder, with an in-memory protected
// store, a fixed clock and a fake device verifier; `restart` makes a new session over the same
// files, as a new run of the application would.
class SessionTest : public ::testing::Test {
protected:
    SessionTest()
        : clock(std::make_shared<FixedClock>(DateTime::fromUtc(QDate(2025, 3, 1), QTime(12, 0)))),
          store(std::make_shared<MemoryProtectedStore>()), deviceAuth(std::make_shared<platform::FakeDeviceAuth>())
    {
        restart();
    }

    void restart()
    {
        VaultContext context{store, std::make_shared<FixedAppSupportFolder>(folder.path()), clock};
        SessionServices services;
        services.createVault = [context](const QString &id) { return std::shared_ptr<Vault>(createPlatformVault(id, context)); };
        services.registry = std::shared_ptr<ProfileRegistry>(createPlatformRegistry(context));
        services.deviceAuth = deviceAuth;
        services.clock = clock;
        services.clearReminders = [this](QString id) { return noteCleared(std::move(id)); };
        session = std::make_unique<SessionController>(std::move(services));
        test::run(session->init());
    }

    QCoro::Task<void> noteCleared(QString id)
    {
        cleared.append(id);
        co_return;
    }

    static OnboardingData onboarding(const QString &name)
    {
        OnboardingData data;
        data.userName = name;
        data.pin = QString::fromLatin1(pin);
        data.modules = {AppModule::bills};
        data.accountName = QStringLiteral("Carteira");
        data.accountType = AccountType::cash;
        data.accountColor = 0xFF43A047;
        data.accountIcon = QStringLiteral("wallet");
        data.accountBalanceCents = 12345;
        return data;
    }

    test::TempFolder folder;
    std::shared_ptr<FixedClock> clock;
    std::shared_ptr<MemoryProtectedStore> store;
    std::shared_ptr<platform::FakeDeviceAuth> deviceAuth;
    std::unique_ptr<SessionController> session;
    QStringList cleared;
};

}  // namespace

TEST_F(SessionTest, FirstRunOnboardsThenLocksAndReopensWithThePin)
{
    EXPECT_EQ(session->state().status, SessionStatus::needsSetup);
    EXPECT_THROW(session->database(), StateError);

    test::run(session->completeOnboarding(onboarding(QStringLiteral("  Ana Souza "))));
    ASSERT_EQ(session->state().status, SessionStatus::unlocked);
    const auto profile = session->state().profile();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->name, QStringLiteral("Ana Souza"));
    EXPECT_EQ(profile->color, 0xFF00796Bu);
    const auto accounts = test::run(session->database()->select<Account>());
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts.front().initialBalanceCents, 12345);

    auto database = session->database();
    test::run(session->lock());
    EXPECT_EQ(session->state().status, SessionStatus::locked);
    EXPECT_FALSE(session->state().database);
    EXPECT_TRUE(database->isClosed());
    database.reset();

    session.reset();
    restart();
    ASSERT_EQ(session->state().status, SessionStatus::locked);
    EXPECT_EQ(session->state().selectedId, profile->id);
    const UnlockResult result = test::run(session->unlock(QString::fromLatin1(pin)));
    EXPECT_TRUE(std::holds_alternative<UnlockSuccess>(result));
    EXPECT_EQ(session->state().status, SessionStatus::unlocked);
    test::run(session->lock());
}

TEST_F(SessionTest, WrongPinsCountUpToAWaitThatEvenTheRightPinMustSitOut)
{
    test::run(session->completeOnboarding(onboarding(QStringLiteral("Ana"))));
    test::run(session->lock());

    for (int failure = 1; failure <= 5; ++failure) {
        const UnlockResult result = test::run(session->unlock(QStringLiteral("000000")));
        const auto *wrong = std::get_if<UnlockWrongPin>(&result);
        ASSERT_TRUE(wrong) << failure;
        EXPECT_EQ(wrong->attempts.failures(), failure);
    }
    const UnlockResult waiting = test::run(session->unlock(QString::fromLatin1(pin)));
    const auto *mustWait = std::get_if<UnlockMustWait>(&waiting);
    ASSERT_TRUE(mustWait);
    EXPECT_EQ(mustWait->wait, std::chrono::seconds(30));
    EXPECT_EQ(session->state().status, SessionStatus::locked);

    clock->advanceMicroseconds(31'000'000);
    const UnlockResult opened = test::run(session->unlock(QString::fromLatin1(pin)));
    EXPECT_TRUE(std::holds_alternative<UnlockSuccess>(opened));
    EXPECT_EQ(test::run(session->readAttempts()).failures(), 0) << "a success deletes the counter";
    test::run(session->lock());
}

TEST_F(SessionTest, SecondProfileCancelSwitchAndWipe)
{
    test::run(session->completeOnboarding(onboarding(QStringLiteral("Ana"))));
    const QString first = *session->state().selectedId;

    test::run(session->startNewProfile());
    EXPECT_EQ(session->state().status, SessionStatus::needsSetup);
    EXPECT_TRUE(session->state().canCancelSetup());
    session->cancelNewProfile();
    EXPECT_EQ(session->state().status, SessionStatus::locked);
    EXPECT_EQ(session->state().selectedId, first);

    test::run(session->startNewProfile());
    test::run(session->completeOnboarding(onboarding(QStringLiteral("Beto"))));
    const QString second = *session->state().selectedId;
    EXPECT_NE(second, first);
    EXPECT_EQ(session->state().profile()->color, 0xFF1E88E5u) << "the next colour of the palette";

    test::run(session->wipeSelectedProfile());
    EXPECT_EQ(cleared, QStringList{second});
    EXPECT_EQ(session->state().status, SessionStatus::locked);
    EXPECT_EQ(session->state().selectedId, first);
    EXPECT_FALSE(session->state().profiles.byId(second));
    for (const QString &entry : store->entries().keys()) {
        EXPECT_FALSE(entry.contains(second)) << qPrintable(entry);
    }

    test::run(session->wipeSelectedProfile());
    EXPECT_EQ(session->state().status, SessionStatus::needsSetup);
    EXPECT_TRUE(session->state().profiles.isEmpty());
    EXPECT_FALSE(session->state().selectedId);
}

TEST_F(SessionTest, DeviceUnlockOpensWhenConfirmedAndNothingWhenRefused)
{
    test::run(session->completeOnboarding(onboarding(QStringLiteral("Ana"))));
    deviceAuth->setAvailable(true);
    deviceAuth->setVerifies(true);
    ASSERT_TRUE(test::run(session->setDeviceUnlock(true)));
    test::run(session->lock());

    const auto opened = test::run(session->unlockWithDevice());
    ASSERT_TRUE(opened);
    EXPECT_TRUE(std::holds_alternative<UnlockSuccess>(*opened));
    EXPECT_EQ(deviceAuth->reasons().last(), QStringLiteral("Desbloquear o perfil \"Ana\" no Vorlek"));
    test::run(session->lock());

    deviceAuth->setVerifies(false);
    EXPECT_FALSE(test::run(session->unlockWithDevice()));
    EXPECT_EQ(session->state().status, SessionStatus::locked);
}

TEST_F(SessionTest, RestoreMakesANewProfileFromABackupAndSwitchLandsOnItsLockScreen)
{
    test::run(session->completeOnboarding(onboarding(QStringLiteral("Ana"))));
    const QString first = *session->state().selectedId;
    BackupService service(*session->database());
    BackupData backup = test::run(service.snapshot());

    test::run(session->startNewProfile());
    test::run(session->completeRestore(backup, QStringLiteral("739146")));
    ASSERT_EQ(session->state().status, SessionStatus::unlocked);
    const QString restored = *session->state().selectedId;
    EXPECT_NE(restored, first);
    EXPECT_EQ(session->state().profile()->name, QStringLiteral("Ana"));
    const auto accounts = test::run(session->database()->select<Account>());
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts.front().name, QStringLiteral("Carteira"));

    test::run(session->switchTo(first));
    EXPECT_EQ(session->state().status, SessionStatus::locked);
    EXPECT_EQ(session->state().selectedId, first);
    const UnlockResult wrongProfilesPin = test::run(session->unlock(QStringLiteral("739146")));
    EXPECT_TRUE(std::holds_alternative<UnlockWrongPin>(wrongProfilesPin));
}

TEST_F(SessionTest, LockWhileAStatementRunsLetsItFinishBeforeTheDatabaseCloses)
{
    test::run(session->completeOnboarding(onboarding(QStringLiteral("Ana"))));
    auto database = session->database();
    auto running = database->customSelect(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 400000) SELECT count(*) FROM n"));
    test::run(session->lock());
    EXPECT_EQ(session->state().status, SessionStatus::locked);
    const auto rows = test::run(std::move(running));
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_TRUE(database->isClosed());
}
