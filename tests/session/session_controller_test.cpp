/*
 * Drives a session controller through onboarding, locking, unlocking, wiping and restoring, and
 * checks its state after each operation. `test::run` carries an operation to its end; the tests of
 * overlapping operations instead keep the task, park it at a gate, start the second one and then
 * open the gate. Time moves only when a test advances the clock, so waits are exact. The fixture
 * holds the folder, store and clock across `restart`, which is how data outlives a session.
 */
#include "gate.h"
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

#include <QCoreApplication>

using namespace vorlek;
using namespace vorlek::app;

namespace {

constexpr char pin[] = "482915";

// Sessions over a real vault and registry in a temporary folder, with an in-memory protected
// store, a fixed clock and a fake device verifier; `restart` makes a new session over the same
// files, as a new run of the application would.
class SessionTest : public ::testing::Test {
protected:
    // Clock, store and device verifier are made once and shared by every session of a test;
    // `restart` builds the rest, so a test body begins with an initialised session.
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
        // The context is captured by value, because the factory is called long after `restart` has
        // returned.
        services.createVault = [context](const QString &id) { return std::shared_ptr<Vault>(createPlatformVault(id, context)); };
        // Each restart makes a new gated registry, so a hold set on the earlier one does not carry
        // over.
        registry = std::make_shared<test::GatedRegistry>(std::shared_ptr<ProfileRegistry>(createPlatformRegistry(context)));
        services.registry = registry;
        services.deviceAuth = deviceAuth;
        services.pauseAutoLock = [this](std::function<QCoro::Task<bool>()> prompt) { return passPrompt(std::move(prompt)); };
        services.clock = clock;
        services.clearReminders = [this](QString id) { return noteCleared(std::move(id)); };
        // The new controller is built before the assignment destroys the old one; a test that
        // wants them apart resets `session` first.
        session = std::make_unique<SessionController>(std::move(services));
        test::run(session->init());
    }

    QCoro::Task<bool> passPrompt(std::function<QCoro::Task<bool>()> prompt)
    {
        // Without a gate the prompt runs at once. The prompt is taken by value so that the
        // coroutine's frame keeps it while it waits at the gate.
        if (promptGate != nullptr) {
            co_await promptGate->pass();
        }
        co_return co_await prompt();
    }

    QString attemptsEntry() const
    {
        // Needs a selected profile, since the id is read without a check. It is the store entry of
        // that profile's PIN counter, which lets a test plant a counter of its own.
        return QStringLiteral("tv_p_%1_meta_pin_attempts").arg(*session->state().selectedId);
    }

    QCoro::Task<void> noteCleared(QString id)
    {
        // Keeps the ids in the order they came, so a test can tell which profiles had their
        // reminders cleared.
        cleared.append(id);
        co_return;
    }

    static OnboardingData onboarding(const QString &name)
    {
        // Makes one cash account of 12345 cents named Carteira; tests read these values back to
        // see that the data reached the database or survived a restore.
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

    // Declared first and so destroyed last: the session and the registry are gone before the
    // folder is.
    test::TempFolder folder;
    std::shared_ptr<FixedClock> clock;
    std::shared_ptr<MemoryProtectedStore> store;
    std::shared_ptr<platform::FakeDeviceAuth> deviceAuth;
    std::shared_ptr<test::GatedRegistry> registry;
    // Not owned. It points to a gate on a test's stack, which has to outlive the prompts that pass
    // it; null means no waiting.
    test::Gate *promptGate = nullptr;
    std::unique_ptr<SessionController> session;
    QStringList cleared;
};

}  // namespace

TEST_F(SessionTest, FirstRunOnboardsThenLocksAndReopensWithThePin)
{
    EXPECT_EQ(session->state().status, SessionStatus::needsSetup);
    // With no profile open, asking for the database throws instead of giving a null handle.
    EXPECT_THROW(session->database(), StateError);

    // The spaces around the name are there on purpose: the profile must be stored without them.
    test::run(session->completeOnboarding(onboarding(QStringLiteral("  Ana Souza "))));
    ASSERT_EQ(session->state().status, SessionStatus::unlocked);
    const auto profile = session->state().profile();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->name, QStringLiteral("Ana Souza"));
    // The onboarding data sets a colour for the account only, so this one is the session's own
    // choice.
    EXPECT_EQ(profile->color, 0xFF00796Bu);
    const auto accounts = test::run(session->database()->select<Account>());
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts.front().initialBalanceCents, 12345);

    test::run(session->lock());
    EXPECT_EQ(session->state().status, SessionStatus::locked);
    EXPECT_FALSE(session->state().database);

    // Ends the old session before `restart` builds the next, as closing the application would.
    // What is found afterwards can only come from the folder and the store.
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

    // The fifth failure still answers as a wrong PIN, with its count; the wait meets the attempt
    // after it.
    for (int failure = 1; failure <= 5; ++failure) {
        const UnlockResult result = test::run(session->unlock(QStringLiteral("000000")));
        const auto *wrong = std::get_if<UnlockWrongPin>(&result);
        ASSERT_TRUE(wrong) << failure;
        EXPECT_EQ(wrong->attempts.failures(), failure);
    }
    // The right PIN is refused too, so the answer does not reveal whether a guess made during the
    // wait was correct.
    const UnlockResult waiting = test::run(session->unlock(QString::fromLatin1(pin)));
    const auto *mustWait = std::get_if<UnlockMustWait>(&waiting);
    ASSERT_TRUE(mustWait);
    // The clock has not moved since the fifth failure, so the full 30 seconds are left.
    EXPECT_EQ(mustWait->wait, std::chrono::seconds(30));
    EXPECT_EQ(session->state().status, SessionStatus::locked);

    // 31 seconds, one more than the wait.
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
    // The first profile was unlocked before setup began, yet cancelling leads to its lock screen:
    // starting a new profile gives up the open one.
    EXPECT_EQ(session->state().status, SessionStatus::locked);
    EXPECT_EQ(session->state().selectedId, first);

    test::run(session->startNewProfile());
    test::run(session->completeOnboarding(onboarding(QStringLiteral("Beto"))));
    const QString second = *session->state().selectedId;
    EXPECT_NE(second, first);
    EXPECT_EQ(session->state().profile()->color, 0xFF1E88E5u) << "the next colour of the palette";

    test::run(session->wipeSelectedProfile());
    // Exactly one id: the wipe clears the reminders of the selected profile and leaves the other's
    // alone.
    EXPECT_EQ(cleared, QStringList{second});
    EXPECT_EQ(session->state().status, SessionStatus::locked);
    EXPECT_EQ(session->state().selectedId, first);
    EXPECT_FALSE(session->state().profiles.byId(second));
    // The store is shared between profiles, so each remaining entry is checked for the wiped id;
    // the first profile's entries may stay.
    for (const QString &entry : store->entries().keys()) {
        EXPECT_FALSE(entry.contains(second)) << qPrintable(entry);
    }

    // This time the selected profile is locked, so a wipe works without the PIN. With no profile
    // left to fall back on, the session returns to setup.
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

    // The result is optional: a value carries the outcome of an unlock, while an empty one means
    // that no unlock took place, as the refusal below shows.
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
    // Taken while the first profile is open, since the service reads from its database.
    BackupData backup = test::run(service.snapshot());

    test::run(session->startNewProfile());
    // The restored profile gets a PIN of its own, different from the first one's, so that the last
    // check can tell the two apart.
    test::run(session->completeRestore(backup, QStringLiteral("739146")));
    ASSERT_EQ(session->state().status, SessionStatus::unlocked);
    const QString restored = *session->state().selectedId;
    // The name comes from the backup but the id does not, so both profiles can exist side by side.
    EXPECT_NE(restored, first);
    EXPECT_EQ(session->state().profile()->name, QStringLiteral("Ana"));
    const auto accounts = test::run(session->database()->select<Account>());
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts.front().name, QStringLiteral("Carteira"));

    test::run(session->switchTo(first));
    EXPECT_EQ(session->state().status, SessionStatus::locked);
    EXPECT_EQ(session->state().selectedId, first);
    // The restored profile's PIN must not open the first: each profile answers only to its own.
    const UnlockResult wrongProfilesPin = test::run(session->unlock(QStringLiteral("739146")));
    EXPECT_TRUE(std::holds_alternative<UnlockWrongPin>(wrongProfilesPin));
}

TEST_F(SessionTest, LockWhileAStatementRunsLetsItFinishBeforeTheDatabaseCloses)
{
    test::run(session->completeOnboarding(onboarding(QStringLiteral("Ana"))));
    // The vault keeps the database object itself alive; only the shared handle is let go.
    AppDatabase *const database = session->database().get();
    // Counting 400000 generated rows keeps the statement busy while the lock comes. The task is
    // kept rather than run, so both overlap.
    auto running = database->customSelect(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 400000) SELECT count(*) FROM n"));
    test::run(session->lock());
    EXPECT_EQ(session->state().status, SessionStatus::locked);
    // The count is a single row, and getting it shows that the lock did not cut the statement
    // short. Only then is the database expected to be closed.
    const auto rows = test::run(std::move(running));
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_TRUE(database->isClosed());
}

TEST_F(SessionTest, TheDatabaseClosesWhenItsLastHolderLetsGoAfterTheLock)
{
    test::run(session->completeOnboarding(onboarding(QStringLiteral("Ana"))));
    std::shared_ptr<AppDatabase> held = session->database();  // as a provider holds it
    AppDatabase *const database = held.get();

    test::run(session->lock());
    EXPECT_EQ(session->state().status, SessionStatus::locked);
    EXPECT_FALSE(session->state().database);
    // Gives a close left to the event loop its chance to run, so that the next check does not pass
    // merely by being early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(database->isClosed()) << "a holder that has not let go yet can still finish its work";
    EXPECT_EQ(test::run(held->select<Account>()).size(), 1u);

    // The last shared handle goes, and the database must be closed by the time this returns, with
    // no event loop turn needed.
    held.reset();
    EXPECT_TRUE(database->isClosed());
    // The late close must not stand in the way of opening the same profile again.
    EXPECT_TRUE(std::holds_alternative<UnlockSuccess>(test::run(session->unlock(QString::fromLatin1(pin)))));
    EXPECT_EQ(test::run(session->database()->select<Account>()).size(), 1u);
}

TEST_F(SessionTest, ADeviceConfirmationDuringAPinUnlockOpensNothingMore)
{
    test::run(session->completeOnboarding(onboarding(QStringLiteral("Ana"))));
    ASSERT_TRUE(test::run(session->setDeviceUnlock(true)));
    test::run(session->lock());

    test::Gate save;
    test::Gate prompt;
    // Applies to the next save only, which here is the one made by the PIN unlock.
    registry->holdNextSave(&save);
    promptGate = &prompt;
    auto byPin = session->unlock(QString::fromLatin1(pin));
    ASSERT_TRUE(test::spinUntil([&] { return save.reached(); })) << "the PIN unlock is at its last step";
    // Started while the PIN unlock is parked at its save, so both are under way at once. Waiting
    // for the prompt gate makes sure the device unlock has got as far as its confirmation.
    auto byDevice = session->unlockWithDevice();
    ASSERT_TRUE(test::spinUntil([&] { return prompt.reached(); }));
    // The confirmation is released first, but the PIN unlock is the one that must open the
    // profile.
    prompt.open();
    save.open();

    EXPECT_TRUE(std::holds_alternative<UnlockSuccess>(test::run(std::move(byPin))));
    EXPECT_FALSE(test::run(std::move(byDevice))) << "the profile was open already when the confirmation came";
    ASSERT_EQ(session->state().status, SessionStatus::unlocked);
    // The late confirmation must neither close the open database nor replace it with one that does
    // not answer.
    ASSERT_FALSE(session->database()->isClosed());
    EXPECT_EQ(test::run(session->database()->select<Account>()).size(), 1u);
    test::run(session->lock());
}

TEST_F(SessionTest, ALockDuringARenameWaitsForItAndEndsLocked)
{
    test::run(session->completeOnboarding(onboarding(QStringLiteral("Ana"))));
    AppDatabase *const database = session->database().get();

    test::Gate save;
    registry->holdNextSave(&save);
    auto renaming = session->renameProfile(QStringLiteral("Ana Maria"));
    // The rename is now in the middle of its save; without this wait the lock could come before it
    // had begun.
    ASSERT_TRUE(test::spinUntil([&] { return save.reached(); }));
    auto locking = session->lock();
    // Opened only after the lock was asked for, so the lock meets an unfinished rename.
    save.open();
    test::run(std::move(renaming));
    test::run(std::move(locking));

    EXPECT_EQ(session->state().status, SessionStatus::locked);
    EXPECT_FALSE(session->state().database);
    EXPECT_TRUE(database->isClosed());
    // The name is read after the lock, which shows that the rename was finished and not dropped.
    EXPECT_EQ(session->state().profile()->name, QStringLiteral("Ana Maria"));
    EXPECT_TRUE(session->isIdle());
}

TEST_F(SessionTest, AWaitStoredWhileTheClockRanAheadEndsWithinTheLongestWait)
{
    test::run(session->completeOnboarding(onboarding(QStringLiteral("Ana"))));
    test::run(session->lock());
    const DateTime farAhead = clock->nowUtc().addMicroseconds(std::chrono::microseconds(std::chrono::days(5)).count());
    // Plants nine failures dated five days ahead, as if the last had happened while the clock was
    // wrong.
    test::run(store->write(attemptsEntry(), PinAttempts(9, farAhead).encode()));

    const UnlockResult waiting = test::run(session->unlock(QString::fromLatin1(pin)));
    ASSERT_TRUE(std::holds_alternative<UnlockMustWait>(waiting));
    // Counted from the stored time, the wait would last more than five days; it is held to one
    // hour instead.
    EXPECT_EQ(std::get<UnlockMustWait>(waiting).wait, std::chrono::hours(1));
    // Only the wait is shortened; the failures are not forgiven.
    EXPECT_EQ(test::run(session->readAttempts()).failures(), 9);

    // The clock is still four days and 23 hours short of the stored time. The unlock can succeed
    // only if the hour runs from the time the wait was met, not from the stored one.
    clock->advanceMicroseconds(std::chrono::microseconds(std::chrono::hours(1)).count());
    EXPECT_TRUE(std::holds_alternative<UnlockSuccess>(test::run(session->unlock(QString::fromLatin1(pin)))));
    test::run(session->lock());
}
