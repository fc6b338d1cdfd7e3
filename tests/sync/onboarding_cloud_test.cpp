/*
 * Drives the onboarding wizard from choosing a cloud copy to a restored profile linked to it.
 * `SetUp` has another computer put a copy in the cloud, then `openWizard` shows the page over a
 * `RestoringSession`, which opens `database` only when a restore succeeds. The page reaches the
 * cloud through `openCloud` and `linkNewProfile`, which a test takes from the real flows or
 * replaces with fixed answers. Tests click and type, pump events until a condition holds, then
 * check the page, the window and the stored link. A test that starts a real sync waits for
 * `syncEnded` before it ends.
 */
#include "sync_fixture.h"

#include "app/providers/provider_container.h"
#include "app/sync/sync_providers.h"
#include "features/onboarding/onboarding_page.h"
#include "features/sync/sync_flows.h"
#include "shared/ui/button.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/snack_bar.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <deque>
#include <stdexcept>

namespace vorlek::test {
namespace {

using namespace std::chrono_literals;
using features::OnboardingPage;
using features::OnboardingServices;

// The session as the wizard sees it: a restore opens this computer's profile and, as the
// router does on the new unlocked state, removes the wizard before it returns.
class RestoringSession final : public features::OnboardingSession {
public:
    bool canCancelSetup() const override { return false; }
    QCoro::Task<void> createProfile(features::OnboardingData) override { co_return; }
    void cancelNewProfile() override {}
    QCoro::Task<void> restoreProfile(BackupData, QString) override
    {
        // Counted before the failure check, so a refused attempt counts too: one failure and one
        // success make 2.
        ++restores;
        // Suspending here hands control back to the event loop, so the wizard goes through a real
        // wait instead of a call that finishes at once.
        co_await QCoro::sleepFor(1ms);
        if (failWith) {
            throw StateError(*failWith);
        }
        // The profile opens before the wizard is removed, so a test that sees the wizard gone can
        // rely on `database` being set.
        open();
        if (wizard) {
            wizard->deleteLater();
        }
        // Gives the loop a turn in which the deferred delete can happen, so the code awaiting this
        // restore may resume with its page already destroyed.
        co_await QCoro::sleepFor(1ms);
    }

    std::function<void()> open;
    // Turns null by itself when the page is destroyed, which makes the check in `restoreProfile`
    // valid at any time.
    QPointer<QWidget> wizard;
    // While set, `restoreProfile` throws before `open` runs, so neither the database nor the
    // wizard is touched.
    std::optional<QString> failWith;
    int restores = 0;
};

QCoro::Task<std::optional<QString>> answer(std::optional<QString> value) { co_return value; }
QCoro::Task<std::optional<OpenedCloud>> ready(std::optional<OpenedCloud> value) { co_return value; }
// The unreachable `co_return` makes this a coroutine, so the error is kept in the task and
// surfaces where it is awaited, not at the call.
QCoro::Task<void> failingLink(SyncLink) { throw StateError(QStringLiteral("Disco cheio.")); co_return; }

// Runs work that is already queued. `processEvents` alone leaves deferred deletes pending, so they
// are sent explicitly, and several rounds let one event's consequences be handled too.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class WizardCloudTest : public SyncFixture {
protected:
    void SetUp() override
    {
        Computer other = computer(QStringLiteral("other.db"));
        // Only the database outlives this function; tests compare its link with that of the
        // restored profile.
        otherDatabase = other.database;
        // The same account and password are used by `openedCopy` and by the prompt in `realCloud`,
        // so both can open this copy.
        run(other.controller->createCloud(tokensFor(QStringLiteral("ana@example.com")), QStringLiteral("senha-1")));
        // The lambda reads `database` when called, so the controller can be built before a profile
        // exists and finds it once `open` has assigned it.
        controller = std::make_shared<app::SyncController>(services([this] { return database; }));
        session->open = [this] { database = openDatabase(QStringLiteral("here.db")); };
        container.overrideWith(app::syncControllerProvider, controller);
        // `syncEnded` latches on the first step out of the syncing phase. `wasSyncing` holds the
        // phase of the previous signal, so it must be updated last: for syncing then idle, the
        // second signal sees it true and sets the latch.
        QObject::connect(controller.get(), &app::SyncController::activityChanged, controller.get(), [this] {
            syncEnded = syncEnded || (wasSyncing && controller->activity().phase != app::SyncPhase::syncing);
            wasSyncing = controller->activity().phase == app::SyncPhase::syncing;
        });
        window.resize(400, 800);
        window.show();
    }

    void openWizard(OnboardingServices services)
    {
        services.session = session;
        wizard = new OnboardingPage(std::move(services), &window);
        wizard->resize(window.size());
        wizard->show();
        // The session needs the page in order to remove it during a restore.
        session->wizard = wizard.data();
        settle();
    }

    // Uses the real cloud flow with only its dialogs replaced: the first records the prompt and
    // answers with the password, the second gives no answer, and the third runs its action
    // directly.
    OnboardingServices realCloud()
    {
        container.overrideWith(features::syncDialogsProvider,
            features::SyncDialogs{
                [this](QWidget *, features::PasswordPrompt prompt) {
                    prompts.push_back(prompt);
                    return answer(QStringLiteral("senha-1"));
                },
                [](QWidget *, features::PasswordPrompt) { return answer(std::nullopt); },
                [](QWidget *, QString, features::ProgressAction action) { return action(); }});
        OnboardingServices services;
        services.openCloud = [this](QWidget *screen) { return features::openCloudForNewProfile(screen, container); };
        services.linkNewProfile = [this](SyncLink link) { return controller->attachToNewProfile(std::move(link)); };
        return services;
    }

    // Opens the copy through the controller without any dialog, so `prompts` stays untouched.
    // Taking the first listed copy relies on `SetUp` having created one.
    OpenedCloud openedCopy()
    {
        const GoogleTokens tokens = tokensFor(QStringLiteral("ana@example.com"));
        return run(controller->openCloud(tokens, run(controller->listCloud(tokens)).first(), QStringLiteral("senha-1")));
    }

    template<typename W>
    W *visible(const std::function<bool(W *)> &matches) const
    {
        // Widgets of hidden steps stay in the tree, so visibility relative to the window is
        // checked as well. The first match wins, and null means none.
        for (W *widget : window.findChildren<W *>()) {
            if (widget->isVisibleTo(&window) && matches(widget)) {
                return widget;
            }
        }
        return nullptr;
    }

    void click(QWidget *target)
    {
        // A failed assertion returns from this helper only; the test is marked failed but carries
        // on.
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
    }

    ui::Button *button(const QString &text) const
    {
        return visible<ui::Button>([&](ui::Button *b) { return b->text() == text; });
    }

    // Waits (on the loop the sign-in needs) until `ready` holds.
    void waitFor(const std::function<bool()> &ready)
    {
        QDeadlineTimer deadline(10s);
        while (!ready() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        settle();
        // Checked again after settling, so a condition that held only for a moment fails, as does
        // one that never held within the 10 seconds.
        ASSERT_TRUE(ready());
    }

    void typePin(const QString &digits)
    {
        QWidget *pad = visible<QWidget>([](QWidget *w) { return w->objectName() == QStringLiteral("pinPad"); });
        ASSERT_NE(pad, nullptr);
        // Keys go to the pad's focus proxy when it has one, since that is the widget that takes
        // its keyboard input.
        QTest::keyClicks(pad->focusProxy() != nullptr ? pad->focusProxy() : pad, digits);
        settle();
    }

    bool showsText(const QString &text) const
    {
        return visible<ui::Label>([&](ui::Label *label) { return label->text() == text; }) != nullptr;
    }

    // The sync a link starts is not awaited by the wizard; a test lets it end before its
    // databases close.
    bool wasSyncing = false;
    bool syncEnded = false;
    std::shared_ptr<AppDatabase> otherDatabase;
    // Null until the session's `open` runs, so tests use it as the sign that a profile exists.
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<app::SyncController> controller;
    std::shared_ptr<RestoringSession> session = std::make_shared<RestoringSession>();
    app::ProviderContainer container;
    std::vector<features::PasswordPrompt> prompts;
    // Declared after the container, session and controller, so it is destroyed before them, along
    // with a wizard still inside it.
    QWidget window;
    QPointer<OnboardingPage> wizard;
};

TEST_F(WizardCloudTest, CopyChosenInTheWizardLinksTheNewProfileAfterTheWizardIsGone)
{
    openWizard(realCloud());
    click(button(QStringLiteral("Já uso o Vorlek: entrar com Google")));
    // The expected name comes from opening the copy directly, apart from the wizard's own flow.
    const QString name = openedCopy().data.profileName();
    waitFor([&] { return visible<ui::ListTile>([&](ui::ListTile *) { return true; }) != nullptr; });
    // The wizard's choice offers the copies only, never a new one.
    EXPECT_EQ(button(QStringLiteral("Cancelar")) != nullptr, true);
    click(visible<ui::ListTile>([](ui::ListTile *) { return true; }));
    waitFor([&] { return wizard && wizard->state().step() == 2; });
    ASSERT_EQ(prompts.size(), 1U);
    EXPECT_TRUE(wizard->state().syncLink().has_value());
    EXPECT_TRUE(showsText(QStringLiteral("Restaurando \"%1\"").arg(name)));

    // The PIN is typed twice, as choice and confirmation; the second entry starts the restore.
    typePin(QStringLiteral("135790"));
    typePin(QStringLiteral("135790"));
    waitFor([&] { return wizard.isNull() && database != nullptr; });
    // The link is written after the wizard has gone, so it needs a wait of its own.
    waitFor([&] { return run(SyncLinkRepository(*database).read()).has_value(); });
    const std::optional<SyncLink> link = run(SyncLinkRepository(*database).read());
    // Equal file ids show that the profile joined the existing copy instead of creating another.
    EXPECT_EQ(link->fileId, run(SyncLinkRepository(*otherDatabase).read())->fileId);
    ASSERT_TRUE(link->lastAt.has_value());
    EXPECT_EQ(link->lastAt->microsecondsSinceEpoch(), clock->nowLocal().microsecondsSinceEpoch());
    EXPECT_EQ(session->restores, 1);
    waitFor([&] { return syncEnded; });
    // Read only after the sync has ended, because a failing run would write its error on the link.
    EXPECT_FALSE(run(SyncLinkRepository(*database).read())->error.has_value());
}

TEST_F(WizardCloudTest, ClosingTheCloudChoiceLeavesTheWelcomeStepWithNothingHeld)
{
    openWizard(realCloud());
    click(button(QStringLiteral("Já uso o Vorlek: entrar com Google")));
    waitFor([&] { return visible<ui::ListTile>([](ui::ListTile *) { return true; }) != nullptr; });
    click(button(QStringLiteral("Cancelar")));
    waitFor([&] { return visible<ui::ListTile>([](ui::ListTile *) { return true; }) == nullptr; });
    EXPECT_EQ(wizard->state().step(), 0);
    EXPECT_FALSE(wizard->state().restoreData().has_value());
    // No copy was picked, so the password was never asked for.
    EXPECT_TRUE(prompts.empty());
}

TEST_F(WizardCloudTest, LinkFailureAfterTheProfileExistsIsToldOnTheWindowWithoutARetry)
{
    OnboardingServices services;
    // The copy is opened once, when the lambda is created, and each call hands out that result.
    services.openCloud = [opened = openedCopy()](QWidget *) { return ready(opened); };
    services.linkNewProfile = &failingLink;
    openWizard(std::move(services));
    click(button(QStringLiteral("Já uso o Vorlek: entrar com Google")));
    waitFor([&] { return wizard->state().step() == 2; });
    typePin(QStringLiteral("135790"));
    typePin(QStringLiteral("135790"));
    waitFor([&] { return wizard.isNull(); });
    // The wizard is already destroyed, so the message has to appear on the window's own host.
    waitFor([&] { return !ui::SnackBarHost::of(&window)->text().isEmpty(); });
    EXPECT_EQ(ui::SnackBarHost::of(&window)->text(), features::cloudLinkFailedMessage(QStringLiteral("Disco cheio.")));
    EXPECT_EQ(session->restores, 1);
}

TEST_F(WizardCloudTest, FailedRestoreKeepsTheCopyAndItsLinkForAnotherPin)
{
    OnboardingServices services;
    services.openCloud = [opened = openedCopy()](QWidget *) { return ready(opened); };
    services.linkNewProfile = [this](SyncLink link) { return controller->attachToNewProfile(std::move(link)); };
    openWizard(std::move(services));
    session->failWith = QStringLiteral("Sem espaço.");
    click(button(QStringLiteral("Já uso o Vorlek: entrar com Google")));
    waitFor([&] { return wizard->state().step() == 2; });
    typePin(QStringLiteral("135790"));
    typePin(QStringLiteral("135790"));
    // The wizard survives here because the session throws before it reaches the delete.
    waitFor([&] { return !wizard->state().isBusy(); });
    EXPECT_EQ(wizard->state().pinError(), QStringLiteral("Não foi possível restaurar: Sem espaço."));
    EXPECT_TRUE(wizard->state().syncLink().has_value());
    EXPECT_EQ(database, nullptr);

    session->failWith.reset();
    // A different PIN goes in without choosing the cloud copy again, so the restore must use the
    // copy and link kept from the first attempt.
    typePin(QStringLiteral("246801"));
    typePin(QStringLiteral("246801"));
    waitFor([&] { return database != nullptr && run(SyncLinkRepository(*database).read()).has_value(); });
    EXPECT_EQ(session->restores, 2);
    waitFor([&] { return syncEnded; });
}

}  // namespace
}  // namespace vorlek::test
