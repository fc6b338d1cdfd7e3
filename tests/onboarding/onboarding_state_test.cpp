/*
 * Exercises OnboardingState without showing a page: PIN entry, module choice, finishing and
 * restoring. Steps are numbers, with 0 the welcome, 1 the name, 2 the PIN and 3 the modules, and
 * next and back move between them. submitPin behaves according to the phase: it takes a first PIN,
 * then compares the next entry with it. beginFinish and beginRestore mark the state busy, and the
 * matching failure call releases it so the user can try again.
 */
#include "features/onboarding/onboarding_page.h"
#include "features/onboarding/onboarding_state.h"

#include <gtest/gtest.h>

namespace vorlek::features {
namespace {

using Outcome = OnboardingState::PinOutcome;

// The two calls to next lead from step 0 to step 2, with the name set while step 1 is current.
OnboardingState atPinStep()
{
    OnboardingState state;
    state.next();
    state.setProfileName(QStringLiteral("Ana"));
    state.next();
    return state;
}

TEST(NewPinRule, RefusesOnlyRepeatedDigitsAndTheTwoFullRuns)
{
    for (const char *pin : {"000000", "111111", "999999", "123456", "654321"}) {
        EXPECT_TRUE(isTooEasyPin(QString::fromLatin1(pin))) << pin;
    }
    // These near misses pin down how narrow the rule is: a run starting anywhere but 1 upwards or
    // 6 downwards passes, and so does a single differing digit, as in 111112.
    for (const char *pin : {"234567", "987654", "121212", "112233", "111112", "012345", "765432", "000001"}) {
        EXPECT_FALSE(isTooEasyPin(QString::fromLatin1(pin))) << pin;
    }
}

TEST(OnboardingPin, TooEasyKeepsTheCreatePhaseWithItsMessage)
{
    OnboardingState state = atPinStep();
    // A refused PIN is not kept. Had it been, the next entry would be compared with it and give a
    // mismatch instead of firstAccepted.
    EXPECT_EQ(state.submitPin(QStringLiteral("777777")), Outcome::tooEasy);
    EXPECT_FALSE(state.isConfirmingPin());
    EXPECT_EQ(state.pinError(), QStringLiteral("PIN muito fácil. Escolha outro."));
    EXPECT_EQ(state.submitPin(QStringLiteral("246810")), Outcome::firstAccepted);
    EXPECT_TRUE(state.isConfirmingPin());
    EXPECT_EQ(state.pinError(), std::nullopt);
    EXPECT_EQ(state.step(), 2);
}

TEST(OnboardingPin, MismatchDropsTheFirstPinAndStartsOver)
{
    OnboardingState state = atPinStep();
    state.submitPin(QStringLiteral("246810"));
    // One differing digit is enough. Both PINs are forgotten, so the user is asked to create one
    // again and not just to repeat the confirmation.
    EXPECT_EQ(state.submitPin(QStringLiteral("246811")), Outcome::mismatch);
    EXPECT_FALSE(state.isConfirmingPin());
    EXPECT_EQ(state.pinError(), QStringLiteral("Os PINs não conferem. Vamos começar de novo."));
    EXPECT_EQ(state.step(), 2);
    // The digits of the failed round count for nothing: the next entry is a new first PIN.
    EXPECT_EQ(state.submitPin(QStringLiteral("246811")), Outcome::firstAccepted);
}

TEST(OnboardingPin, ConfirmationMovesToModulesAndBackShowsTheConfirmPhase)
{
    OnboardingState state = atPinStep();
    state.submitPin(QStringLiteral("246810"));
    EXPECT_EQ(state.submitPin(QStringLiteral("246810")), Outcome::confirmed);
    EXPECT_EQ(state.step(), 3);
    EXPECT_EQ(state.confirmedPin(), QStringLiteral("246810"));

    state.back();
    EXPECT_EQ(state.step(), 2);
    EXPECT_TRUE(state.isConfirmingPin());
    // Going back from the modules keeps the first PIN, so a new entry is compared with 246810. It
    // is a mismatch and not a new first PIN.
    EXPECT_EQ(state.submitPin(QStringLiteral("135790")), Outcome::mismatch);
}

TEST(OnboardingPin, LeavingThePinStepBackwardsDropsBothPinsAndTheError)
{
    OnboardingState state = atPinStep();
    state.submitPin(QStringLiteral("246810"));
    state.submitPin(QStringLiteral("246810"));
    // Coming back from step 3 to step 2 keeps the PINs; only the second back, from step 2 to step
    // 1, clears them along with the error. The name belongs to step 1 and survives.
    state.back();
    state.submitPin(QStringLiteral("000000"));  // a confirmation that differs sets the error
    state.back();
    EXPECT_EQ(state.step(), 1);
    EXPECT_FALSE(state.isConfirmingPin());
    EXPECT_EQ(state.confirmedPin(), std::nullopt);
    EXPECT_EQ(state.pinError(), std::nullopt);
    EXPECT_EQ(state.profileName(), QStringLiteral("Ana"));
}

TEST(OnboardingModules, UsageProfilesReplaceTheModulesAndChipsToggleOne)
{
    OnboardingState state;
    EXPECT_EQ(state.usageProfile(), UsageProfile::everything);
    EXPECT_EQ(state.modules(), (QList{AppModule::bills, AppModule::cards, AppModule::goals, AppModule::budget}));

    state.chooseUsage(UsageProfile::savings);
    EXPECT_EQ(state.modules(), QList{AppModule::goals});
    state.chooseUsage(UsageProfile::spending);
    EXPECT_TRUE(state.modules().isEmpty());

    // Budget is switched on before bills, yet the list comes out as bills, budget: the modules
    // keep a fixed order whatever the order of the taps.
    state.setModule(AppModule::budget, true);
    state.setModule(AppModule::bills, true);
    // Toggling single modules leaves the chosen usage profile as it was, even when the modules no
    // longer match it.
    EXPECT_EQ(state.usageProfile(), UsageProfile::spending);
    EXPECT_EQ(state.modules(), (QList{AppModule::bills, AppModule::budget}));
    state.setModule(AppModule::bills, false);
    EXPECT_EQ(state.modules(), QList{AppModule::budget});
}

// Pairs an account type with the icon name the finished data must carry for it.
struct TypeCase {
    AccountType type;
    const char *icon;
};

TEST(OnboardingFinish, BuildsTheDataWithTheIconOfTheType)
{
    for (const TypeCase &c : {TypeCase{AccountType::checking, "bank"}, TypeCase{AccountType::savings, "savings"},
                              TypeCase{AccountType::cash, "cash"}, TypeCase{AccountType::digitalWallet, "phone"},
                              TypeCase{AccountType::investment, "invest"}}) {
        OnboardingState state = atPinStep();
        // The spaces around this name and the account name below are trimmed in the resulting
        // data.
        state.setProfileName(QStringLiteral("  Ana Souza "));
        state.submitPin(QStringLiteral("246810"));
        state.submitPin(QStringLiteral("246810"));
        state.chooseUsage(UsageProfile::spending);
        state.setAccountName(QStringLiteral(" Nubank "));
        state.setAccountType(c.type);
        // Dots group the thousands and the comma marks the cents, so "1.234,56" becomes 123456
        // cents.
        state.setBalanceText(QStringLiteral("1.234,56"));
        // Handing out the data also makes the state busy, which is checked at the end of each
        // round.
        const std::optional<OnboardingData> data = state.beginFinish();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->accountIcon, QString::fromLatin1(c.icon));
        EXPECT_EQ(data->accountType, c.type);
        EXPECT_EQ(data->userName, QStringLiteral("Ana Souza"));
        EXPECT_EQ(data->pin, QStringLiteral("246810"));
        EXPECT_TRUE(data->modules.isEmpty());
        EXPECT_EQ(data->accountName, QStringLiteral("Nubank"));
        EXPECT_EQ(data->accountColor, 0xFF00796Bu);
        EXPECT_EQ(data->accountBalanceCents, 123456);
        EXPECT_TRUE(state.isBusy());
    }
}

TEST(OnboardingFinish, NegativeBalanceNegatesAndZeroStaysZero)
{
    OnboardingState state;
    // The sign is kept apart from the text. With no text the amount is 0 and stays 0; "50,07"
    // gives 5007, negated to -5007, and clearing the flag brings back 5007 without typing again.
    state.setNegativeBalance(true);
    EXPECT_EQ(state.balanceCents(), 0);
    state.setBalanceText(QStringLiteral("50,07"));
    EXPECT_EQ(state.balanceCents(), -5007);
    state.setNegativeBalance(false);
    EXPECT_EQ(state.balanceCents(), 5007);
}

TEST(OnboardingFinish, BlankAccountNameIsRefusedAndAFailureCanBeRetried)
{
    OnboardingState state;
    state.setAccountName(QStringLiteral("   "));
    // A name of nothing but spaces counts as empty. The refusal sets an error and must not leave
    // the state busy, or the form would stay blocked.
    EXPECT_FALSE(state.beginFinish().has_value());
    EXPECT_FALSE(state.isBusy());
    EXPECT_EQ(state.accountError(), QStringLiteral("Dê um nome para a conta."));

    state.setAccountName(QStringLiteral("Carteira"));
    ASSERT_TRUE(state.beginFinish());
    EXPECT_EQ(state.accountError(), std::nullopt);
    // The failure puts its reason behind a fixed text and clears busy but keeps the typed name, so
    // the same data can be submitted again.
    state.finishFailed(QStringLiteral("disco cheio"));
    EXPECT_FALSE(state.isBusy());
    EXPECT_EQ(state.accountError(), QStringLiteral("Não foi possível criar seus dados: disco cheio"));
    EXPECT_EQ(state.accountName(), QStringLiteral("Carteira"));
    EXPECT_TRUE(state.beginFinish());
}

BackupData backupWithDeletedRows()
{
    BackupRows rows;
    Account live;
    live.id = QStringLiteral("a1");
    Account gone = live;
    gone.id = QStringLiteral("a2");
    // deletedAt is an optional, so even a default DateTime marks the row as deleted; what counts
    // is that a value is present.
    gone.deletedAt = DateTime();
    rows.accounts = {live, gone};
    TransactionRecord kept;
    kept.id = QStringLiteral("t1");
    TransactionRecord removed = kept;
    removed.id = QStringLiteral("t2");
    removed.deletedAt = DateTime();
    // The second copy is renamed to t3 below, which gives two live entries, t1 and t3, and one
    // deleted, t2. With one live account out of two, the card must read 1 and 2.
    rows.transactions = {kept, kept, removed};
    rows.transactions[1].id = QStringLiteral("t3");
    return BackupData(5, DateTime(), QStringLiteral("Casa"), rows);
}

TEST(OnboardingRestore, GoesStraightToThePinStepAndFinishesThereWithThePin)
{
    OnboardingState state;
    state.startRestore(backupWithDeletedRows());
    EXPECT_EQ(state.step(), 2);
    EXPECT_EQ(restoreCardLine(*state.restoreData()),
        QStringLiteral("1 contas e 2 lançamentos. Crie um PIN para este perfil neste aparelho."));
    EXPECT_FALSE(state.beginRestore());  // no PIN yet
    EXPECT_EQ(state.submitPin(QStringLiteral("135790")), Outcome::firstAccepted);
    EXPECT_EQ(state.submitPin(QStringLiteral("135790")), Outcome::confirmed);
    EXPECT_EQ(state.step(), 2);  // the PIN step stays while the restore runs
    EXPECT_TRUE(state.beginRestore());
    EXPECT_TRUE(state.isBusy());
}

TEST(OnboardingRestore, AFailureKeepsTheDataForAnotherPinAndBackLeavesRestoreMode)
{
    OnboardingState state;
    state.startRestore(backupWithDeletedRows());
    state.submitPin(QStringLiteral("135790"));
    state.submitPin(QStringLiteral("135790"));
    ASSERT_TRUE(state.beginRestore());
    // Both PINs are dropped while the backup data stays, so the user only has to choose a PIN
    // again and need not reopen the file.
    state.restoreFailed(QStringLiteral("disco cheio"));
    EXPECT_FALSE(state.isBusy());
    EXPECT_FALSE(state.isConfirmingPin());
    EXPECT_FALSE(state.confirmedPin());
    EXPECT_EQ(state.pinError(), QStringLiteral("Não foi possível restaurar: disco cheio"));
    EXPECT_TRUE(state.isRestoring());

    // In restore mode back leads from step 2 straight to step 0, since the name step was never
    // visited, and the backup data is let go.
    state.back();
    EXPECT_EQ(state.step(), 0);
    EXPECT_FALSE(state.isRestoring());
    EXPECT_FALSE(state.pinError());
}

}  // namespace
}  // namespace vorlek::features
