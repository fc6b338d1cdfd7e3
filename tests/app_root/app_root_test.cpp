/*
 * Runs the root widget of the app with its real features over a temporary folder and fake platform
 * services, from the first start to locking, theme changes and damaged profiles. Tests mostly act
 * as a person would, pressing visible buttons, typing on the PIN pad and reading the screen, and
 * settle turns the event loop until the outcome shows. createProfile writes a profile in an
 * earlier session over the same folder, store and clock that startRoot hands to the root, which is
 * how the root finds it. Two parameterised fixtures extend this one, for pairs of themes and for
 * kinds of damage.
 */
#include "support/coro.h"
#include "support/accessible_names.h"
#include "support/debug_output.h"
#include "support/temp_folder.h"

#include "app/app_root.h"
#include "app/pages/app_context.h"
#include "app/providers/run_providers.h"
#include "features/app_features.h"
#include "app/session/session_controller.h"
#include "data/vault/native_vault.h"
#include "data/vault/profile_registry.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/transactions_repository.h"
#include "features/dashboard/dashboard_page.h"
#include "features/screenshot_session.h"
#include "features/lock/lock_page.h"
#include "features/onboarding/onboarding_page.h"
#include "platform/fake/device_auth_fake.h"
#include "platform/fake/fixed_app_support_folder.h"
#include "platform/fake/memory_protected_store.h"
#include "platform/fake/notifications_fake.h"
#include "platform/fake/system_theme_fake.h"
#include "app/shell/app_shell.h"
#include "features/onboarding/onboarding_widgets.h"
#include "app/providers/ledger_providers.h"
#include "data/repositories/cards_repository.h"
#include "features/accounts/account_form.h"
#include "features/cards/card_form.h"
#include "features/categories/category_form.h"
#include "features/planning/planning_forms.h"
#include "features/transactions/transaction_form.h"
#include "shared/pin_pad/pin_pad.h"
#include "shared/ui/accessibility.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/progress.h"
#include "shared/ui/render_scheduler.h"
#include "shared/ui/navigation.h"
#include "shared/ui/button.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "shared/ui/modal_overlay.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAccessible>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace vorlek;
using vorlek::features::visibleNamed;
using vorlek::test::unreadableNames;

namespace {

// Gives the root a real channel object with no data folder and no arguments. The profile files go
// through the app support folder set in startRoot instead.
class TestHost final : public engine::EngineHost {
public:
    engine::MessageChannels &channels() override { return _channels; }
    QString dataFolder() const override { return {}; }
    QStringList entryArguments() const override { return {}; }

private:
    engine::MessageChannels _channels;
};

// Turns the event loop until the condition holds or a generous bound passes (a hang, not a
// timing assertion).
template<typename Condition>
bool settle(Condition condition)
{
    // The condition is tested before the first wait, so one that already holds costs no time, and
    // once more at the end, so the answer matches the state after the last wait. It can therefore
    // run many times and has to be repeatable.
    QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired()) {
        QTest::qWait(10);
    }
    return condition();
}

// Returns the first visible child of the type, or null. A widget inside a hidden parent does not
// count as visible, so pages kept in the background are passed over. The root itself is not
// searched.
template<typename Page>
Page *shown(QWidget &root)
{
    for (Page *page : root.findChildren<Page *>()) {
        if (page->isVisible()) {
            return page;
        }
    }
    return nullptr;
}

// The text has to match exactly. A disabled button is treated as absent, so press waits until it
// can be used.
ui::Button *visibleButton(QWidget &root, const QString &text)
{
    for (ui::Button *button : root.findChildren<ui::Button *>()) {
        if (button->text() == text && button->isVisible() && button->isEnabled()) {
            return button;
        }
    }
    return nullptr;
}

// Waits for the button and then looks it up again for the click. A false result means it did not
// become usable in time; nothing was clicked then.
bool press(QWidget &root, const QString &text)
{
    if (!settle([&] { return visibleButton(root, text) != nullptr; })) {
        return false;
    }
    QTest::mouseClick(visibleButton(root, text), Qt::LeftButton);
    return true;
}

bool typeOnPad(QWidget &root, const QString &digits)
{
    // Being visible is not enough: the pad also has to be enabled, or the digits would go to a pad
    // that takes no input.
    if (!settle([&] { return shown<ui::PinPad>(root) != nullptr && shown<ui::PinPad>(root)->isEnabled(); })) {
        return false;
    }
    QWidget *pad = shown<ui::PinPad>(root);
    // QTest sends keys straight to the widget it is given, without following focus, so the pad's
    // focus proxy is addressed where there is one.
    QTest::keyClicks(pad->focusProxy() != nullptr ? pad->focusProxy() : pad, digits);
    // Lets the step that follows the last digit begin, so that a second call, as for the repeated
    // PIN in the wizard, does not type into the step just completed.
    QTest::qWait(50);
    return true;
}

class AppRootTest : public ::testing::Test {
protected:
    // Builds a root over the fixture's shared store, folder, clock and notifications, so a second
    // start in the same test finds what the first one left. The device authentication and the
    // system theme are made anew each time. The caller owns the root.
    std::unique_ptr<QWidget> startRoot()
    {
        app::RootPlatform platform;
        platform.clock = clock;
        platform.folder = std::make_shared<FixedAppSupportFolder>(folder.path());
        platform.store = store;
        platform.deviceAuth = std::make_shared<platform::FakeDeviceAuth>();
        platform.notifications = notifications;
        auto systemTheme = std::make_unique<platform::FakeSystemTheme>();
        // The scheme is set before the fake is moved away: the root then starts with it, and after
        // the move the pointer here is empty.
        systemTheme->set(systemScheme);
        platform.systemTheme = std::move(systemTheme);
        auto root = app::createAppRoot(host, features::appFeatures(), std::move(platform));
        root->resize(1280, 720);
        root->show();
        return root;
    }

    // A profile made as the wizard would, by a session of an earlier run over the same files;
    // `alter` works on its database before the session locks it.
    void createProfile(const QString &pin, ThemePreference theme = ThemePreference::system,
                       const std::function<void(AppDatabase &)> &alter = {})
    {
        // Uses the same store, folder and clock as startRoot. With a different store or folder the
        // root would not find this profile and would show the wizard.
        VaultContext context{store, std::make_shared<FixedAppSupportFolder>(folder.path()), clock};
        app::SessionServices services;
        services.createVault = [context](const QString &id) { return std::shared_ptr<Vault>(createPlatformVault(id, context)); };
        services.registry = std::shared_ptr<ProfileRegistry>(createPlatformRegistry(context));
        services.deviceAuth = std::make_shared<platform::FakeDeviceAuth>();
        services.clock = clock;
        app::SessionController session(std::move(services));
        test::run(session.init());
        app::OnboardingData data;
        data.userName = QStringLiteral("Ana");
        data.pin = pin;
        data.accountName = QStringLiteral("Carteira");
        data.accountIcon = QStringLiteral("wallet");
        test::run(session.completeOnboarding(data));
        // Only a choice other than system is written; for system the settings stay as onboarding
        // left them. The database is open at this point because onboarding has just finished.
        if (theme != ThemePreference::system) {
            test::run(SettingsRepository(*session.database()).set(settings::theme, theme));
        }
        if (alter) {
            alter(*session.database());
        }
        // Locks before returning, so this session has closed the profile by the time a root opens
        // the same files.
        test::run(session.lock());
    }

    // Declared first and so destroyed last, which keeps the folder in place until the members
    // below are gone.
    test::TempFolder folder;
    // Real time, unlike the fixed day of a screen test, so entries that must count as recent take
    // the current date.
    std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
    std::shared_ptr<MemoryProtectedStore> store = std::make_shared<MemoryProtectedStore>();
    std::shared_ptr<platform::FakeNotifications> notifications = std::make_shared<platform::FakeNotifications>();
    TestHost host;
    // Read inside startRoot, so a test has to set it before starting the root.
    platform::ColorScheme systemScheme = platform::ColorScheme::light;
};

}  // namespace

TEST_F(AppRootTest, FirstStartShowsTheWelcomeWizard)
{
    // No profile is created first, and the empty store and folder are what lead to the wizard.
    auto root = startRoot();
    ASSERT_TRUE(settle([&] { return shown<features::OnboardingPage>(*root) != nullptr; }));
}

TEST_F(AppRootTest, PinTypedOnTheLockScreenOpensTheShellAtHome)
{
    createProfile(QStringLiteral("482915"));
    auto root = startRoot();
    ASSERT_TRUE(settle([&] { return shown<features::LockPage>(*root) != nullptr; }));
    // One initialization has happened by the time the lock screen is up, and the count is still
    // one after unlocking, so opening the profile must not start notifications again.
    EXPECT_EQ(notifications->initializations(), 1) << "reminders are delivered while the lock screen is up";

    auto *pad = shown<ui::PinPad>(*root);
    ASSERT_NE(pad, nullptr);
    QTest::keyClicks(pad, QStringLiteral("482915"));
    ASSERT_TRUE(settle([&] { return shown<features::DashboardPage>(*root) != nullptr; }));
    EXPECT_EQ(shown<features::LockPage>(*root), nullptr);
    // The keyboard goes on from the opened profile, not from the PIN pad that went away.
    auto *shell = shown<app::AppShell>(*root);
    ASSERT_NE(shell, nullptr);
    // Waited for, because focus may arrive a few turns after the shell is shown.
    EXPECT_TRUE(settle([&] { return root->focusWidget() != nullptr && shell->isAncestorOf(root->focusWidget()); }));
    EXPECT_EQ(notifications->initializations(), 1);

    // The shell's new-entry button opens the entry form.
    emit shell->newEntryRequested();
    EXPECT_TRUE(settle([&] { return !ui::openOverlays(root->window()).isEmpty(); }));
}

// Unlocks, shows each screen of the shell in turn, lets `beforeLock` act on it, then locks: no
// page or dialog on its way out may read the closed profile, which would log an unhandled error.
void lockFromEveryScreen(QWidget &root, const std::function<void(app::AppShell &, const QString &)> &beforeLock)
{
    // Needs a root showing the lock screen of a profile made with the PIN typed here. Each round
    // unlocks, visits one route and locks again, which leaves the root as the next round expects
    // it.
    for (const char *route : {"/home", "/transactions", "/accounts", "/cards", "/bills", "/planning", "/reports", "/more",
                              "/settings", "/categories", "/backup", "/sync"}) {
        SCOPED_TRACE(route);
        ASSERT_TRUE(typeOnPad(root, QStringLiteral("482915")));
        ASSERT_TRUE(settle([&] { return shown<app::AppShell>(root) != nullptr; }));
        // Fetched again in each round from the shell shown now, because the previous round ended
        // with locking.
        app::AppContext *context = app::contextOf(shown<app::AppShell>(root));
        ASSERT_NE(context, nullptr);
        context->router.go(QString::fromLatin1(route));
        // Gives the page time to be built and to start its reads, so that the lock comes while
        // there is work to interrupt.
        QTest::qWait(100);
        beforeLock(*shown<app::AppShell>(root), QString::fromLatin1(route));

        // Capturing starts just before the lock and ends with the round, so messages from
        // unlocking or browsing do not count, and a failure names the route that caused it.
        const test::DebugOutput output;
        test::run(context->container.read(app::sessionProvider)->lock());
        ASSERT_TRUE(settle([&] { return shown<features::LockPage>(root) != nullptr; }));
        // Errors may be logged after the lock screen is already up, by reads or renders still on
        // their way out, so the output is checked a little later.
        QTest::qWait(100);
        EXPECT_FALSE(output.contains(QStringLiteral("Erro não tratado"))) << output.lines().join(u'\n').toStdString();
    }
}

// Locking closes the profile under whatever the shell shows, a dialog included.
TEST_F(AppRootTest, LockingFromAnyScreenLogsNoError)
{
    createProfile(QStringLiteral("482915"));
    auto root = startRoot();
    lockFromEveryScreen(*root, [&](app::AppShell &shell, const QString &route) {
        // The dialog is opened on one route; the others are locked with just the page showing. The
        // wait makes sure that the lock finds the dialog open.
        if (route == QStringLiteral("/transactions")) {
            emit shell.newEntryRequested();
            ASSERT_TRUE(settle([&] { return !ui::openOverlays(root->window()).isEmpty(); }));
        }
    });
}

// A page that heard of a change renders on the next turn; when the lock comes in between, that
// render must not read the closed profile.
TEST_F(AppRootTest, LockingWhileAPageWaitsToRenderLogsNoError)
{
    createProfile(QStringLiteral("482915"));
    auto root = startRoot();
    lockFromEveryScreen(*root, [](app::AppShell &shell, const QString &) {
        const auto schedulers = shell.findChildren<ui::RenderScheduler *>();
        // Without any scheduler the loop below would do nothing and the test would pass without
        // testing the case.
        ASSERT_FALSE(schedulers.isEmpty());
        for (ui::RenderScheduler *scheduler : schedulers) {
            // Returns without turning the event loop, so these renders are still waiting when the
            // lock begins.
            scheduler->schedule();
        }
    });
}

// In a window laid out as the program's own, from the wide layout of every screen: the window goes
// down to the narrow width the screens are made for, and no further.
TEST_F(AppRootTest, TheWindowNarrowsToTheNarrowLayoutFromEveryScreen)
{
    createProfile(QStringLiteral("482915"));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Ownership goes from the pointer to the window: adding the root to the layout makes it a
    // child of window, which deletes it at the end of the test.
    QWidget *root = startRoot().release();
    layout->addWidget(root);
    window.resize(1280, 720);
    window.show();
    // Begins wide each time, so that each screen goes through the change of layout. It then asks
    // for 300 and expects 400, the minimum the content allows. A page that needed more room would
    // hold the window wider, and the result would be false.
    const auto narrowsFully = [&] {
        window.resize(1280, 720);
        QTest::qWait(50);
        window.resize(300, 800);
        return settle([&] { return window.width() == 400; });
    };
    ASSERT_TRUE(settle([&] { return shown<features::LockPage>(*root) != nullptr; }));
    EXPECT_TRUE(narrowsFully()) << window.width();

    // The lock screen check left the window narrow, so it is widened again before the shell is
    // opened.
    window.resize(1280, 720);
    ASSERT_TRUE(typeOnPad(*root, QStringLiteral("482915")));
    ASSERT_TRUE(settle([&] { return shown<app::AppShell>(*root) != nullptr; }));
    app::AppContext *context = app::contextOf(shown<app::AppShell>(*root));
    for (const char *route : {"/home", "/transactions", "/accounts", "/cards", "/bills", "/planning", "/reports", "/more",
                              "/settings", "/categories", "/backup", "/sync"}) {
        SCOPED_TRACE(route);
        context->router.go(QString::fromLatin1(route));
        QTest::qWait(50);
        EXPECT_TRUE(narrowsFully()) << window.width();
        // The width alone would not show which layout is in use; a visible navigation bar does.
        EXPECT_TRUE(shown<ui::NavigationBar>(*root) != nullptr) << "the narrow layout shows at that width";
    }
}

// Through the wizard and then the main forms and screens of the profile it made.
TEST_F(AppRootTest, EveryControlOfTheWizardAndTheMainFormsHasAName)
{
    auto root = startRoot();
    // Takes the place as a label, so a failure tells on which step or screen the listed controls
    // were found.
    const auto expectReadable = [&](const char *where) {
        const QStringList unreadable = unreadableNames(*root);
        EXPECT_TRUE(unreadable.isEmpty()) << where << ":\n" << unreadable.join(u'\n').toStdString();
    };
    const auto wizardProgress = [&] { return visibleNamed<ui::ProgressIndicator>(*root, {}); };
    ASSERT_TRUE(settle([&] { return visibleButton(*root, QStringLiteral("Começar")) != nullptr; }));
    expectReadable("boas-vindas");
    ASSERT_TRUE(press(*root, QStringLiteral("Começar")));
    ASSERT_TRUE(settle([&] { return visibleNamed<ui::TextField>(*root, QStringLiteral("profileNameField")) != nullptr; }));
    expectReadable("nome");
    ASSERT_NE(wizardProgress(), nullptr);
    // The step count begins here, at the name: the welcome screen before it is not one of the
    // four.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(wizardProgress())->text(QAccessible::Name).toStdString(), "Etapa 1 de 4");
    QTest::keyClicks(visibleNamed<ui::TextField>(*root, QStringLiteral("profileNameField"))->lineEdit(), QStringLiteral("Ana"));
    ASSERT_TRUE(press(*root, QStringLiteral("Continuar")));
    ASSERT_TRUE(settle([&] { return shown<ui::PinPad>(*root) != nullptr; }));
    expectReadable("PIN");
    // Typed twice, once to choose the PIN and once to confirm it. The screen after that reads step
    // 3, so both entries together make up step 2.
    ASSERT_TRUE(typeOnPad(*root, QStringLiteral("246810")));
    ASSERT_TRUE(typeOnPad(*root, QStringLiteral("246810")));
    ASSERT_TRUE(settle([&] { return !root->findChildren<features::ChoiceCard *>().isEmpty(); }));
    expectReadable("módulos");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(wizardProgress())->text(QAccessible::Name).toStdString(), "Etapa 3 de 4");
    ASSERT_TRUE(press(*root, QStringLiteral("Continuar")));
    ASSERT_TRUE(settle([&] { return visibleButton(*root, QStringLiteral("Concluir")) != nullptr; }));
    expectReadable("conta");
    ASSERT_TRUE(press(*root, QStringLiteral("Concluir")));
    ASSERT_TRUE(settle([&] { return shown<app::AppShell>(*root) != nullptr; }));
    app::AppContext *context = app::contextOf(shown<app::AppShell>(*root));
    QWidget *anchor = shown<app::AppShell>(*root);
    // Stored directly through the repository, so that the forms and screens visited below have a
    // card to show.
    test::run(context->container.read(app::cardsRepoProvider)
                  ->create({.color = 0xFF1E88E5, .limitCents = 500000, .name = QStringLiteral("Roxinho")}));

    // Waits for the form to open, checks it, dismisses it and waits until no overlay is left. The
    // next form would otherwise be checked while the last one was still closing.
    const auto expectFormReadable = [&](const char *where) {
        ASSERT_TRUE(settle([&] { return !ui::openOverlays(root->window()).isEmpty(); })) << where;
        QTest::qWait(50);
        expectReadable(where);
        ui::dismissOverlays(root->window());
        ASSERT_TRUE(settle([&] { return ui::openOverlays(root->window()).isEmpty(); })) << where;
    };
    // The returned tasks are kept until the end, so the test can check that dismissing a form also
    // finishes the call that opened it. The goal and budget forms are opened by functions whose
    // result is not collected here.
    std::vector<QCoro::Task<void>> forms;
    forms.push_back(features::showTransactionForm(anchor, *context));
    expectFormReadable("novo lançamento");
    forms.push_back(features::showAccountForm(anchor, *context));
    expectFormReadable("nova conta");
    forms.push_back(features::showCategoryForm(anchor, *context, CategoryKind::expense));
    expectFormReadable("nova categoria");
    forms.push_back(features::showCardForm(anchor, *context));
    expectFormReadable("novo cartão");
    features::openGoalForm(anchor, std::nullopt);
    expectFormReadable("nova meta");
    features::openBudgetForm(anchor, std::nullopt);
    expectFormReadable("novo orçamento");
    // A form whose task did not end on dismissal would show up here as a timeout.
    EXPECT_TRUE(settle([&] { return std::all_of(forms.begin(), forms.end(), [](const auto &form) { return form.isReady(); }); }));

    for (const char *route : {"/home", "/transactions", "/accounts", "/cards", "/bills", "/planning", "/reports", "/more",
                              "/settings", "/categories", "/backup", "/sync"}) {
        context->router.go(QString::fromLatin1(route));
        QTest::qWait(200);
        expectReadable(route);
    }
    auto *search = visibleNamed<QWidget>(*root, QStringLiteral("searchButton"));
    context->router.go(QStringLiteral("/transactions"));
    // The pointer is assigned inside the condition, so after the wait it holds the button of the
    // transactions page and not whatever was found before the navigation.
    ASSERT_TRUE(settle([&] { return (search = visibleNamed<QWidget>(*root, QStringLiteral("searchButton"))) != nullptr; }));
    QTest::mouseClick(search, Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return visibleNamed<QLineEdit>(*root, QStringLiteral("searchField")) != nullptr; }));
    expectReadable("busca");

    context->router.go(QStringLiteral("/settings"));
    ASSERT_TRUE(settle([&] { return visibleNamed<ui::ListTile>(*root, QStringLiteral("nameRow")) != nullptr; }));
    // Emits the row's signal instead of clicking it, so the row does not have to be scrolled into
    // view.
    emit visibleNamed<ui::ListTile>(*root, QStringLiteral("nameRow"))->clicked();
    ASSERT_TRUE(settle([&] { return visibleNamed<ui::TextField>(*root, QStringLiteral("profileNameField")) != nullptr; }));
    QTest::qWait(50);
    expectReadable("nome do perfil");
    // Closes the dialog before the root goes away at the end of the test.
    ui::dismissOverlays(root->window());
}

TEST_F(AppRootTest, WizardWalksAFirstPersonToTheHomeOfANewEncryptedProfile)
{
    auto root = startRoot();
    ASSERT_TRUE(press(*root, QStringLiteral("Começar")));
    ASSERT_TRUE(settle([&] { return visibleNamed<ui::TextField>(*root, QStringLiteral("profileNameField")) != nullptr; }));
    // Screen readers hear the field under its label.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(visibleNamed<ui::TextField>(*root, QStringLiteral("profileNameField"))->lineEdit())
                     ->text(QAccessible::Name)
                     .isEmpty());
    QTest::keyClicks(visibleNamed<ui::TextField>(*root, QStringLiteral("profileNameField"))->lineEdit(), QStringLiteral("Ana"));
    ASSERT_TRUE(press(*root, QStringLiteral("Continuar")));
    ASSERT_TRUE(typeOnPad(*root, QStringLiteral("246810")));
    ASSERT_TRUE(typeOnPad(*root, QStringLiteral("246810")));
    // The choice cards appear only after both PIN entries have been taken, so finding them
    // confirms that the PIN step is over.
    ASSERT_TRUE(settle([&] { return !root->findChildren<features::ChoiceCard *>().isEmpty(); }));
    QTest::mouseClick(root->findChildren<features::ChoiceCard *>().at(0), Qt::LeftButton);
    ASSERT_TRUE(press(*root, QStringLiteral("Continuar")));
    ASSERT_TRUE(press(*root, QStringLiteral("Concluir")));

    ASSERT_TRUE(settle([&] { return shown<features::DashboardPage>(*root) != nullptr; }));
    // The profile's database and entries exist: a new start shows its lock screen.
    EXPECT_TRUE(std::any_of(store->entries().keyBegin(), store->entries().keyEnd(),
                            [](const QString &key) { return key.endsWith(QStringLiteral("_db_key")); }));
    // The first root is destroyed before the second starts, so two roots do not hold the same
    // profile at once. What the second one finds comes from the folder and store that the fixture
    // keeps.
    root.reset();
    auto again = startRoot();
    EXPECT_TRUE(settle([&] { return shown<features::LockPage>(*again) != nullptr; }));
}

// The lock screen follows the system's mode and an open profile its own theme, so locking and
// unlocking changes the theme under whatever the shell shows. Pages that rebuild parts of
// themselves on a theme change must not break the walk that tells the others.
class ThemeAcrossLockTest : public AppRootTest,
                            public ::testing::WithParamInterface<std::pair<ThemePreference, platform::ColorScheme>> {};

TEST_P(ThemeAcrossLockTest, LockingAndUnlockingWithTheDashboardShownKeepsTheProfileOpenable)
{
    // The pair holds the profile's theme first and the system's scheme second. Both have to be in
    // place before startRoot.
    systemScheme = GetParam().second;
    createProfile(QStringLiteral("482915"), GetParam().first);
    auto root = startRoot();
    // The second round opens the profile again after a full cycle of unlocking and locking, which
    // is where damage from the first theme change would show.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(typeOnPad(*root, QStringLiteral("482915")));
        ASSERT_TRUE(settle([&] { return shown<features::DashboardPage>(*root) != nullptr; }));
        QTest::qWait(300);  // the theme change runs to its end while the dashboard shows
        // Locks with the button on the screen, as a person would. The cast gives null if the named
        // widget is missing or is not a button, and the assertion below stops the test there.
        auto *lock = qobject_cast<QAbstractButton *>(visibleNamed<QWidget>(*root, QStringLiteral("lockButton")));
        ASSERT_NE(lock, nullptr);
        QTest::mouseClick(lock, Qt::LeftButton);
        ASSERT_TRUE(settle([&] { return shown<features::LockPage>(*root) != nullptr; }));
        // Lets the change back to the lock screen's theme finish before the next PIN is typed.
        QTest::qWait(300);
    }
}

// The first two pairs differ between profile and system, so the theme changes on each unlock and
// lock. The last two are dark on both sides and cover the same path without a change.
INSTANTIATE_TEST_SUITE_P(ThemePairs, ThemeAcrossLockTest,
    ::testing::Values(std::pair{ThemePreference::dark, platform::ColorScheme::light},
        std::pair{ThemePreference::light, platform::ColorScheme::dark},
        std::pair{ThemePreference::dark, platform::ColorScheme::dark},
        std::pair{ThemePreference::system, platform::ColorScheme::dark}));

// A profile file altered from outside: what cannot be read is told in pt-BR where it shows (the
// lock screen for the file, the page for an entry), and the developer's English only in the
// debug output.
struct DamagedProfile {
    // Also becomes the last part of the test's name, so it can hold only letters, digits and
    // underscores and has to differ between cases.
    const char *name;
    // A single SQL statement, run on the open database after one valid entry has been stored.
    const char *damage;
    bool opens;          // whether the profile opens, so that Lançamentos shows what it left out
    const char *shown;   // the pt-BR text on the screen
    const char *detail;  // the developer's English, for the debug output only
};

// GoogleTest finds this function by the type of its argument and prints the case by name; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const DamagedProfile &damaged, std::ostream *out)
{
    *out << damaged.name;
}

class DamagedProfileTest : public AppRootTest, public ::testing::WithParamInterface<DamagedProfile> {
protected:
    // Every text on the screen: labels, the PIN pad's line, the snack bar.
    static QStringList screenTexts(QWidget &root)
    {
        // Hidden labels are skipped, so text waiting on a page that is not shown does not count as
        // read by the person. The snack bar is asked separately, through its host, which may be
        // absent.
        QStringList texts;
        for (const QLabel *label : root.findChildren<QLabel *>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                texts << label->text();
            }
        }
        if (auto *snack = ui::SnackBarHost::of(&root); snack != nullptr && !snack->text().isEmpty()) {
            texts << snack->text();
        }
        return texts;
    }
    // Looks for the text inside each shown text, so a message still counts when it is part of a
    // longer line, and an English word is caught within a longer sentence.
    static bool shows(QWidget &root, const QString &text)
    {
        const QStringList texts = screenTexts(root);
        return std::any_of(texts.begin(), texts.end(), [&](const QString &shown) { return shown.contains(text); });
    }
};

TEST_P(DamagedProfileTest, ThePersonReadsWhatIsWrongInPortugueseAndNeverTheDevelopersEnglish)
{
    const DamagedProfile &damaged = GetParam();
    const QString pin = QStringLiteral("482915");
    // The damage is done while the earlier session still has the database open, since the file is
    // encrypted and a plain edit from outside could not reach a row.
    createProfile(pin, ThemePreference::system, [&](AppDatabase &database) {
        const auto accounts = test::run(database.select<Account>());
        const auto categories = test::run(database.select<Category>());
        ASSERT_FALSE(accounts.empty());
        ASSERT_FALSE(categories.empty());
        // The entry is valid when stored, so the statement that follows is the only thing wrong
        // with it. The UPDATE statements have no condition and therefore hit this row.
        TransactionDraft draft;
        draft.amountCents = 1250;
        // The root runs on the system clock, so today's date keeps the entry among the latest ones
        // on the home screen.
        draft.date = QDate::currentDate().toString(Qt::ISODate);
        draft.description = QStringLiteral("Padaria");
        draft.accountId = accounts.front().id;
        draft.categoryId = categories.front().id;
        test::run(TransactionsRepository(database).create(draft));
        test::run(database.customStatement(QString::fromUtf8(damaged.damage)));
    });
    // Starts before the root does, so a refusal logged during unlocking is captured as well.
    const test::DebugOutput debug;
    auto root = startRoot();
    ASSERT_TRUE(typeOnPad(*root, pin));
    const QString detail = QString::fromUtf8(damaged.detail);
    if (damaged.opens) {
        ASSERT_TRUE(settle([&] { return shown<app::AppShell>(*root) != nullptr; }));
        // The home screen's latest entries read the row and log its detail; leaving the screen
        // before they have read it would stop their read.
        EXPECT_TRUE(settle([&] { return debug.contains(detail); })) << debug.lines().join(u'|').toStdString();
        emit shown<app::AppShell>(*root)->navigateRequested(QStringLiteral("/transactions"));
    }
    const QString text = QString::fromUtf8(damaged.shown);
    EXPECT_TRUE(settle([&] { return shows(*root, text); })) << screenTexts(*root).join(u'|').toStdString();
    // The lock screen must still be up exactly when the profile does not open, so both directions
    // are checked in one line.
    EXPECT_EQ(shown<features::LockPage>(*root) != nullptr, !damaged.opens);
    // The full detail would miss a message that was cut or reworded, so single words typical of
    // the English errors are looked for too.
    for (const QString &english : {detail, QStringLiteral("schema"), QStringLiteral("column"), QStringLiteral("enum"),
             QStringLiteral("Invalid"), QStringLiteral("bogus")}) {
        EXPECT_FALSE(shows(*root, english)) << english.toStdString();
    }
    // A profile that does not open logs the detail of its refusal.
    EXPECT_TRUE(settle([&] { return debug.contains(detail); })) << debug.lines().join(u'|').toStdString();
}

// The first two cases change the file's version and keep the profile closed; the other four leave
// it open with one row that cannot be read. SQLite can keep '12,50' as text and 12.5 as a real
// number in a column meant for integers, which is how those two amounts reach the reader. The 5 in
// the first message is the schema version the app supports, so it has to follow when the schema
// moves on.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedProfileTest,
    ::testing::Values(
        DamagedProfile{"NewerVersion", "PRAGMA user_version = 999", false,
            "Este perfil foi salvo por uma versão mais nova do app. Atualize o app para abri-lo.",
            "The schema can only be upgraded, not downgraded: from 999 to 5"},
        DamagedProfile{"VersionBelowTheFirst", "PRAGMA user_version = -1", false,
            "O arquivo deste perfil está danificado.", "Unknown migration from -1"},
        DamagedProfile{"UnknownType", "UPDATE transactions SET type = 'bogus'", true,
            "Um registro deste perfil está danificado e não pôde ser lido. Os valores mostrados não o incluem.", "No enum value with that name: \"bogus\""},
        DamagedProfile{"AmountAsText", "UPDATE transactions SET amount_cents = '12,50'", true,
            "Um registro deste perfil está danificado e não pôde ser lido. Os valores mostrados não o incluem.", "Unexpected stored value in column amount_cents"},
        DamagedProfile{"AmountAsReal", "UPDATE transactions SET amount_cents = 12.5", true,
            "Um registro deste perfil está danificado e não pôde ser lido. Os valores mostrados não o incluem.", "Unexpected stored value in column amount_cents"},
        DamagedProfile{"UnreadableInstant", "UPDATE transactions SET created_at = 'ontem'", true,
            "Um registro deste perfil está danificado e não pôde ser lido. Os valores mostrados não o incluem.", "Invalid date format: ontem"}),
    [](const ::testing::TestParamInfo<DamagedProfile> &info) { return std::string(info.param.name); });
