#include "sync_fixture.h"

#include "app/providers/provider_container.h"
#include "app/sync/sync_providers.h"
#include "features/sync/sync_flows.h"
#include "features/sync/sync_view.h"
#include "shared/ui/button.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/snack_bar.h"

#include <QDeadlineTimer>

#include <QWidget>

#include <deque>

namespace vorlek::test {
namespace {

using features::SyncIndicatorKind;
using features::SyncStatusAction;
using features::SyncStatusSign;

// Fixes the year and month, so the cases differ only in day and time.
DateTime local(int day, int hour, int minute, int second = 0)
{
    return DateTime::fromLocal(QDate(2024, 5, day), QTime(hour, minute, second));
}

TEST(DescribeSyncTime, CountsWholeMinutesThenTodayThenTheDate)
{
    const DateTime now = local(10, 14, 30);
    struct Case {
        std::optional<DateTime> last;
        QString text;
    };
    // The cases sit on the edges of each wording. At 14:30:00, a sync at 14:29:01 is 59 seconds
    // old and still counts as just now, while 14:29:00 gives 1 min. 13:30:59 is 59 whole minutes
    // old, and 13:30:00 reaches 60 and switches to the time of day. A time in the future reads as
    // just now. The 9th at 23:50 gets a date although it is under 15 hours old, because the
    // calendar day decides. The UTC entries show that times are compared as instants and printed
    // in local time.
    const std::vector<Case> cases{
        {std::nullopt, QStringLiteral("Ainda não sincronizado")},
        {local(10, 14, 35), QStringLiteral("Sincronizado agora mesmo")},
        {local(10, 14, 29, 1), QStringLiteral("Sincronizado agora mesmo")},
        {local(10, 14, 29), QStringLiteral("Sincronizado há 1 min")},
        {local(10, 13, 30, 59), QStringLiteral("Sincronizado há 59 min")},
        {local(10, 13, 30), QStringLiteral("Sincronizado hoje às 13:30")},
        {local(10, 0, 5), QStringLiteral("Sincronizado hoje às 00:05")},
        {local(9, 23, 50), QStringLiteral("Sincronizado em 09/05/2024 às 23:50")},
        {local(10, 17, 30).toUtc(), QStringLiteral("Sincronizado agora mesmo")},
        {local(10, 12, 0).toUtc(), QStringLiteral("Sincronizado hoje às 12:00")},
    };
    for (const Case &item : cases) {
        EXPECT_EQ(features::describeSyncTime(item.last, now), item.text);
    }
}

// The last sync is set at 14:00, which the tests below, with their clock at 14:30, expect to read
// as 30 minutes ago.
SyncLink linkWith(std::optional<QString> error, QString email = QStringLiteral("ana@example.com"))
{
    SyncLink link;
    link.fileId = QStringLiteral("f1");
    link.email = std::move(email);
    link.lastAt = local(10, 14, 0);
    link.error = std::move(error);
    return link;
}

TEST(SyncStatusView, FirstMatchingCaseAndItsLines)
{
    const DateTime now = local(10, 14, 30);
    const QString failure = QStringLiteral("Sem conexão com o Google Drive. A sincronização tenta de novo depois.");
    using app::SyncPhase;
    struct Case {
        SyncPhase phase;
        std::optional<QString> error;
        SyncStatusSign sign;
        QString text;
        bool errorShown;
        SyncStatusAction action;
    };
    // The phase is looked at before the stored error. The same failure is hidden while syncing,
    // shown under the password text in needsPassword, and becomes the headline only when idle. An
    // idle link without an error falls through to the time of the last sync.
    const std::vector<Case> cases{
        {SyncPhase::syncing, failure, SyncStatusSign::progress, QStringLiteral("Sincronizando…"), false,
         SyncStatusAction::none},
        {SyncPhase::needsSignIn, std::nullopt, SyncStatusSign::cloudOffError,
         QStringLiteral("Entre de novo no Google para continuar"), false, SyncStatusAction::signIn},
        {SyncPhase::needsPassword, failure, SyncStatusSign::keyOffError,
         QStringLiteral("Falta a senha nova da sincronização"), true, SyncStatusAction::newPassword},
        {SyncPhase::idle, failure, SyncStatusSign::cloudOffError, QStringLiteral("A última sincronização não deu certo"),
         true, SyncStatusAction::none},
        {SyncPhase::idle, std::nullopt, SyncStatusSign::cloudDone, QStringLiteral("Sincronizado há 30 min"), false,
         SyncStatusAction::none},
    };
    for (const Case &item : cases) {
        const features::SyncStatusView view =
            features::syncStatusView(linkWith(item.error), app::SyncActivity{item.phase, std::nullopt}, now);
        // The text is added to the messages because it tells which case of the loop failed.
        EXPECT_EQ(view.sign, item.sign) << view.text.toStdString();
        EXPECT_EQ(view.text, item.text);
        EXPECT_EQ(view.error.has_value(), item.errorShown) << view.text.toStdString();
        EXPECT_EQ(view.action, item.action) << view.text.toStdString();
        EXPECT_EQ(view.account, QStringLiteral("Conta Google: ana@example.com"));
    }
    // An empty email gives no account line at all, rather than a label with nothing after it. The
    // notice comes from the activity and appears even when the link is healthy.
    const features::SyncStatusView quiet = features::syncStatusView(
        linkWith(std::nullopt, {}), app::SyncActivity{SyncPhase::idle, QStringLiteral("relógio")}, now);
    EXPECT_FALSE(quiet.account.has_value());
    EXPECT_EQ(quiet.notice, QStringLiteral("relógio"));
}

TEST(SyncIndicatorView, HiddenWithoutLinkRingWhileSyncingElseTheTooltip)
{
    const DateTime now = local(10, 14, 30);
    using app::SyncPhase;
    // Fixes the time and leaves out the notice, so each check below names only the link and the
    // phase.
    const auto view = [&](std::optional<SyncLink> link, SyncPhase phase) {
        return features::syncIndicatorView(link, app::SyncActivity{phase, std::nullopt}, now);
    };
    // A missing link wins over any phase: even while syncing there is nothing to show.
    EXPECT_EQ(view(std::nullopt, SyncPhase::syncing).kind, SyncIndicatorKind::hidden);
    EXPECT_EQ(view(linkWith(std::nullopt), SyncPhase::syncing).kind, SyncIndicatorKind::progress);
    // Signing in takes precedence over the stored error. The extra parentheses keep the macro from
    // splitting its arguments at the comma inside the braces.
    EXPECT_EQ(view(linkWith(QStringLiteral("x")), SyncPhase::needsSignIn),
              (features::SyncIndicatorView{SyncIndicatorKind::signIn,
                                           QStringLiteral("Toque para entrar no Google e sincronizar")}));
    // Two situations share this result: a missing password without an error, and an error while
    // idle.
    const features::SyncIndicatorView stopped{SyncIndicatorKind::stopped,
                                              QStringLiteral("Sincronização parada: toque para ver")};
    EXPECT_EQ(view(linkWith(std::nullopt), SyncPhase::needsPassword), stopped);
    EXPECT_EQ(view(linkWith(QStringLiteral("x")), SyncPhase::idle), stopped);
    EXPECT_EQ(view(linkWith(std::nullopt), SyncPhase::idle),
              (features::SyncIndicatorView{SyncIndicatorKind::synced, QStringLiteral("Sincronizado há 30 min")}));
}

TEST(CloudProfileTitle, EmptyNameIsListedAsUnnamed)
{
    // The third value is the profile name, empty here and filled in the next check.
    EXPECT_EQ(features::cloudProfileTitle(CloudFile{QStringLiteral("f"), {}, {}, {}}), QStringLiteral("Perfil sem nome"));
    EXPECT_EQ(features::cloudProfileTitle(CloudFile{QStringLiteral("f"), {}, QStringLiteral("Casa"), {}}),
              QStringLiteral("Casa"));
}

// Answers the password dialogs from a script and records what they were asked.
struct ScriptedDialogs {
    // Answers are used from the front, one per prompt, and an entry without a value stands for a
    // dialog that gave no password. The two kinds of dialog have separate queues but record into
    // the same prompts list, so that list keeps the order in which they were asked.
    std::deque<std::optional<QString>> passwords;
    std::deque<std::optional<QString>> newPasswords;
    std::vector<features::PasswordPrompt> prompts;
    QStringList progress;
    // Runs after the prompt is recorded and before its answer is handed over, which lets a test
    // change the world while a dialog is open.
    std::function<void()> onAsk;

    features::SyncDialogs dialogs()
    {
        // Takes the queue by reference so that answers are used up across calls. Captures only
        // this, because the returned dialogs keep a copy of it after the function has ended.
        const auto answer = [this](std::deque<std::optional<QString>> &queue, features::PasswordPrompt prompt) {
            prompts.push_back(std::move(prompt));
            if (onAsk) {
                onAsk();
            }
            // An empty queue answers with no password, so one prompt too many shows up in the
            // count instead of hanging the test.
            std::optional<QString> next = queue.empty() ? std::nullopt : queue.front();
            if (!queue.empty()) {
                queue.pop_front();
            }
            return next;
        };
        return features::SyncDialogs{
            [this, answer](QWidget *, features::PasswordPrompt prompt) -> QCoro::Task<std::optional<QString>> {
                // This lambda is not a coroutine itself: the answer is worked out during the call,
                // and ready() only wraps the finished value in a task. No suspended frame then
                // depends on the lambda's captures.
                return ready(answer(passwords, std::move(prompt)));
            },
            [this, answer](QWidget *, features::PasswordPrompt prompt) -> QCoro::Task<std::optional<QString>> {
                return ready(answer(newPasswords, std::move(prompt)));
            },
            [this](QWidget *, QString text, features::ProgressAction action) -> QCoro::Task<void> {
                progress << text;
                // Hands back the action's own task, so the flow waits for the real work and
                // receives its errors just as it would with the dialog.
                return action();
            },
        };
    }

    static QCoro::Task<std::optional<QString>> ready(std::optional<QString> value) { co_return value; }
};

class SyncFlowTest : public SyncFixture {
protected:
    void SetUp() override
    {
        database = openDatabase(QStringLiteral("here.db"));
        // Reads the member when called, unlike computer(), which captures a copy of the pointer.
        controller = std::make_shared<app::SyncController>(services([this] { return database; }));
        // Both overrides go in before any flow runs, so the flows find this controller and the
        // scripted dialogs in the container.
        container.overrideWith(app::syncControllerProvider, controller);
        container.overrideWith(features::syncDialogsProvider, script.dialogs());
        screen = std::make_unique<QWidget>();
        screen->resize(400, 600);
        // The step helpers accept only visible widgets, and a child can't be visible while its
        // window is hidden.
        screen->show();
    }

    // Needs a living screen, so it can't be called once a test has destroyed it.
    QString message() const { return ui::SnackBarHost::of(screen.get())->text(); }

    // Runs a flow while the test taps its forms: `steps` are done in turn, each once its
    // widget shows.
    void drive(QCoro::Task<void> flow, const std::vector<std::function<bool()>> &steps)
    {
        // These two are filled in by the running flow through references, so they have to stay in
        // scope until it finishes.
        bool done = false;
        std::exception_ptr error;
        auto running = detail::settle(std::move(flow), error, done);
        for (const auto &step : steps) {
            QDeadlineTimer deadline(10000);
            // A step returns false without touching anything while its widget is missing, so it
            // can be repeated freely. Between attempts the event loop gets up to 20 ms to move the
            // flow on, and each step has 10 seconds of its own.
            while (!step() && !deadline.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
            ASSERT_FALSE(deadline.hasExpired());
        }
        // The last step only starts the rest of the work; the flow still has to finish before the
        // caller checks results.
        detail::spinUntil(done);
        if (error) {
            // Brings a failure inside the flow out to the test, where it would otherwise be lost.
            std::rethrow_exception(error);
        }
    }

    // A step that taps the shown tile or button with this text.
    std::function<bool()> tap(const QString &text)
    {
        // Captures the text by value because the step runs later, inside drive(). Tiles are tried
        // before buttons, so a tile wins if both carry the text.
        return [this, text] {
            for (auto *tile : screen->findChildren<ui::ListTile *>()) {
                if (tile->isVisible() && tile->title() == text) {
                    emit tile->clicked();
                    // Stops right after the tap, since its handlers may delete widgets that are
                    // still in the list.
                    return true;
                }
            }
            // Newest first: a form that is closing may still show its own button.
            const auto buttons = screen->findChildren<ui::Button *>();
            for (auto it = buttons.crbegin(); it != buttons.crend(); ++it) {
                if ((*it)->isVisible() && (*it)->text() == text) {
                    (*it)->click();
                    return true;
                }
            }
            return false;
        };
    }

    // A step that only waits for a button with this text.
    std::function<bool()> shows(const QString &text)
    {
        // Lets a test wait for one form before tapping a button whose text is not unique to it.
        return [this, text] {
            const auto buttons = screen->findChildren<ui::Button *>();
            return std::any_of(buttons.cbegin(), buttons.cend(),
                               [&](ui::Button *button) { return button->isVisible() && button->text() == text; });
        };
    }

    // A step that taps the first cloud copy listed.
    std::function<bool()> tapCopy()
    {
        return [this] {
            for (auto *tile : screen->findChildren<ui::ListTile *>()) {
                // Goes by the subtitle, because the title of a copy depends on its profile's name.
                if (tile->isVisible() && tile->subtitle() == QStringLiteral("Cópia criptografada na nuvem")) {
                    emit tile->clicked();
                    return true;
                }
            }
            return false;
        };
    }

    static Account named(Account row, const QString &name)
    {
        row.name = name;
        return row;
    }

    // Another computer's cloud copy with one account of its own.
    void otherComputerHasACopy()
    {
        other = std::make_unique<Computer>(computer(QStringLiteral("other.db")));
        // Stored before the cloud copy is created, so the copy already contains this account.
        // Flows that open it have to be given the same password as below.
        other->put(named(account(QStringLiteral("acc-cloud")), QStringLiteral("Conta da nuvem")));
        run(other->controller->createCloud(tokensFor(QStringLiteral("ana@example.com")), QStringLiteral("senha-1")));
    }

    std::unique_ptr<Computer> other;

    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<app::SyncController> controller;
    app::ProviderContainer container;
    ScriptedDialogs script;
    std::unique_ptr<QWidget> screen;
};

TEST_F(SyncFlowTest, AccountWithoutCopiesOpensNothingFromTheWizard)
{
    // Nobody has created a copy in this test, so the sign-in works but the listing is empty. The
    // flow has to stop there with advice, before it asks for a password.
    const std::optional<OpenedCloud> opened = run(features::openCloudForNewProfile(screen.get(), container));
    EXPECT_FALSE(opened.has_value());
    EXPECT_EQ(message(), QStringLiteral("Esta conta do Google ainda não tem perfis do Vorlek. Crie o perfil "
                                        "normalmente e depois ligue a sincronização em Configurações."));
    EXPECT_TRUE(script.prompts.empty());
}

TEST_F(SyncFlowTest, AccountWithoutCopiesGoesStraightToANewPasswordAndLinks)
{
    script.newPasswords = {QStringLiteral("senha-nova")};
    run(features::connectOpenProfile(screen.get(), container));
    // Exactly one prompt means that the flow skipped both the choice of a copy and the password of
    // an existing one.
    ASSERT_EQ(script.prompts.size(), 1U);
    EXPECT_EQ(script.prompts.front().title, QStringLiteral("Senha da sincronização"));
    EXPECT_EQ(script.progress.last(), QStringLiteral("Criando a cópia criptografada no Google Drive…"));
    EXPECT_EQ(message(), QStringLiteral("Sincronização ligada. Agora entre com o Google nos outros aparelhos."));
    const std::optional<SyncLink> link = run(SyncLinkRepository(*database).read());
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->email, QStringLiteral("ana@example.com"));
    EXPECT_EQ(standIn.files.size(), 1);
}

TEST_F(SyncFlowTest, WrongPasswordAsksAgainUntilTheRightOne)
{
    Computer other = computer(QStringLiteral("other.db"));
    run(other.controller->createCloud(tokensFor(QStringLiteral("ana@example.com")), QStringLiteral("senha-1")));
    const GoogleTokens tokens = tokensFor(QStringLiteral("ana@example.com"));
    const QList<CloudFile> files = run(controller->listCloud(tokens));
    ASSERT_EQ(files.size(), 1);
    // Two wrong answers in a row show that the question repeats more than once. The third is the
    // password the copy was created with.
    script.passwords = {QStringLiteral("errada"), QStringLiteral("outra"), QStringLiteral("senha-1")};

    const std::optional<OpenedCloud> opened =
        run(features::openWithPassword(screen.get(), container, tokens, files.first()));
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->link.fileId, files.first().id);
    ASSERT_EQ(script.prompts.size(), 3U);
    // The first prompt carries no error; the later two each report the attempt before them.
    EXPECT_TRUE(script.prompts[0].error.isEmpty());
    EXPECT_EQ(script.prompts[1].error, QStringLiteral("Senha incorreta. Tente de novo."));
    EXPECT_EQ(script.prompts[2].error, QStringLiteral("Senha incorreta. Tente de novo."));
    EXPECT_TRUE(script.prompts[0].message.contains(QStringLiteral("\"%1\"").arg(files.first().profileName)));
    // Opening writes nothing: the profile stays unlinked until attached.
    EXPECT_FALSE(run(SyncLinkRepository(*database).read()).has_value());
}

TEST_F(SyncFlowTest, FlowEndsQuietlyWhenItsScreenIsGone)
{
    Computer other = computer(QStringLiteral("other.db"));
    run(other.controller->createCloud(tokensFor(QStringLiteral("ana@example.com")), QStringLiteral("senha-1")));
    const GoogleTokens tokens = tokensFor(QStringLiteral("ana@example.com"));
    const QList<CloudFile> files = run(controller->listCloud(tokens));
    ASSERT_EQ(files.size(), 1);
    script.passwords = {QStringLiteral("errada"), QStringLiteral("senha-1")};
    // Destroys the screen while the first password dialog is still open, so the flow gets its
    // answer with no widget left to work on.
    script.onAsk = [this] { screen.reset(); };

    // Taken while the screen still exists, since the flow is started with a valid widget and loses
    // it only later.
    QWidget *gone = screen.get();
    const std::optional<OpenedCloud> opened = run(features::openWithPassword(gone, container, tokens, files.first()));
    EXPECT_FALSE(opened.has_value());
    // The wrong password would normally lead to a second prompt, and the right one is still
    // queued. A single prompt and no progress text show that the flow stopped before trying to
    // open the copy.
    EXPECT_EQ(script.prompts.size(), 1U);
    EXPECT_TRUE(script.progress.isEmpty());
}

TEST_F(SyncFlowTest, ReplaceCancelledInItsConfirmationLeavesTheProfileUnlinkedAndUnchanged)
{
    otherComputerHasACopy();
    run(database->upsert(named(account(QStringLiteral("acc-here")), QStringLiteral("Conta daqui"))));
    // Taken after the local account is added, so the comparison at the end covers a profile with
    // something to lose.
    const BackupRows before = run(BackupService(*database).snapshot()).rows();
    script.passwords = {QStringLiteral("senha-1")};
    // The password is right and the copy does open; only the last question is refused. The wait
    // for the confirmation's own button makes sure that the cancel tap answers that question and
    // not an earlier form.
    drive(features::connectOpenProfile(screen.get(), container),
          {tapCopy(), tap(QStringLiteral("Usar só os dados da nuvem")), shows(QStringLiteral("Trocar pelos da nuvem")),
           tap(QStringLiteral("Cancelar"))});
    EXPECT_FALSE(run(SyncLinkRepository(*database).read()).has_value());
    EXPECT_EQ(run(BackupService(*database).snapshot()).rows(), before);
}

TEST_F(SyncFlowTest, JoiningByMergeKeepsBothSidesAndLinks)
{
    otherComputerHasACopy();
    run(database->upsert(named(account(QStringLiteral("acc-here")), QStringLiteral("Conta daqui"))));
    script.passwords = {QStringLiteral("senha-1")};
    drive(features::connectOpenProfile(screen.get(), container),
          {tapCopy(), tap(QStringLiteral("Juntar com os da nuvem"))});
    // The whole list is compared, so a missing, repeated or reordered stage fails as well.
    EXPECT_EQ(script.progress, (QStringList{QStringLiteral("Procurando seus perfis no Google Drive…"),
                                            QStringLiteral("Abrindo a cópia da nuvem…"), QStringLiteral("Sincronizando…")}));
    EXPECT_EQ(message(), QStringLiteral("Sincronização ligada."));
    // The link has to point at the other computer's file; a flow that created a second copy would
    // store a different id.
    EXPECT_EQ(run(SyncLinkRepository(*database).read())->fileId, other->link()->fileId);
    QStringList names;
    for (const Account &account : run(BackupService(*database).snapshot()).rows().accounts) {
        names << account.name;
    }
    // Both accounts are needed: losing the first would mean a replacement, and losing the second a
    // join that brought nothing in.
    EXPECT_TRUE(names.contains(QStringLiteral("Conta daqui")));
    EXPECT_TRUE(names.contains(QStringLiteral("Conta da nuvem")));
}

TEST_F(SyncFlowTest, RefusedSignInShowsItsMessageAndOpensNothing)
{
    // Refuses at the consent step. No progress text is recorded, because the search for profiles
    // only starts after a sign-in.
    standIn.denyConsent = true;
    const std::optional<features::CloudListing> listing = run(features::signInAndList(screen.get(), container));
    EXPECT_FALSE(listing.has_value());
    EXPECT_FALSE(message().isEmpty());
    EXPECT_TRUE(script.progress.isEmpty());
}

TEST_F(SyncFlowTest, UnusableAnswersFromGoogleAreToldInTheFlowNotLeftToTheWindow)
{
    // The kind of page a public network puts in the way: a normal answer, but HTML where the flow
    // expects data. It is served at two points in turn.
    const GoogleStandIn::Body portal{"<!DOCTYPE html><html><body>Entre na rede Wi-Fi</body></html>", "text/html"};
    standIn.tokenBody = portal;
    EXPECT_FALSE(run(features::signInAndList(screen.get(), container)).has_value());
    EXPECT_EQ(message(), QStringLiteral("Não foi possível entrar no Google."));

    // The token answers have to work again, or the flow would stop at the sign-in and never reach
    // Drive.
    standIn.tokenBody.reset();
    standIn.driveBody = portal;
    EXPECT_FALSE(run(features::signInAndList(screen.get(), container)).has_value());
    // The number in the text is the HTTP status: the request itself succeeded with 200 and only
    // the body was unusable.
    EXPECT_EQ(message(), QStringLiteral("O Google Drive respondeu com erro 200. Tente de novo mais tarde."));
}

}  // namespace
}  // namespace vorlek::test
