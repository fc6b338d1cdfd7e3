/*
 * Drives the router view in a real window: pages are pushed, dialogs opened, then back presses or
 * a lock are sent in, and the router's stack and the page on show are compared. Frame holds the
 * whole setup and pressBack() delivers one kind of back to it. Dialog calls return tasks that the
 * tests keep and run later, which shows that every caller gets an answer. The last test needs no
 * window and matches detail locations against the application's own route tables.
 */
#include "app/pages/app_context.h"
#include "app/pages/frame_routes.h"
#include "app/pages/section_page.h"
#include "app/router/router_view.h"
#include "shared/theme/theme_controller.h"
#include "features/accounts/account_detail_page.h"
#include "features/accounts/accounts_feature.h"
#include "features/cards/card_detail_page.h"
#include "features/cards/cards_feature.h"
#include "features/feature_routes.h"
#include "shared/ui/app_bar.h"
#include "shared/ui/button.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/icon_button.h"
#include "support/coro.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

namespace vorlek::app {
namespace {

// A shell page with an app bar over a list, as the real list pages have.
std::unique_ptr<QWidget> listPage(const QString &title)
{
    auto page = std::make_unique<SectionPage>(title);
    // Frame::page() reports this name, so tests can tell which page is on show.
    page->setObjectName(title);
    auto *list = new QListView(page->body());
    list->setModel(new QStringListModel({QStringLiteral("linha")}, list));
    (new QVBoxLayout(page->body()))->addWidget(list);
    return page;
}

// A themed window over a router of three shell pages and a lock page, the session's status in
// the test's hands. The lock page notes how many dialogs were still open when it was built.
struct Frame {
    // routes() runs while the members declared after the router do not exist yet. It may capture
    // this, but window and the others may be touched only inside a page builder, which runs later.
    Frame()
        : router(RouteTable(routes()), [this] { return status; })
    {
        window.resize(600, 800);
        theme.attach(&window);
        view = new RouterView(context, {}, {}, &window);
        (new QVBoxLayout(&window))->addWidget(view);
        window.show();
        window.activateWindow();
        // Without an active window there is no focus widget, and pressBack() would have nowhere to
        // send its keys.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    std::vector<RouteDef> routes()
    {
        // Makes a page builder for a title. The pointer is captured by value and points to a
        // literal, so it is still valid when the router view calls the builder later.
        const auto page = [](const char *title) {
            return [title](AppContext &, const RouteMatch &) { return listPage(QString::fromLatin1(title)); };
        };
        return {
            RouteDef{RouteId{"home"}, QStringLiteral("/home"), true, false, page("home")},
            RouteDef{RouteId{"accounts"}, QStringLiteral("/accounts"), true, false, page("accounts")},
            RouteDef{RouteId{"detail"}, QStringLiteral("/accounts/:id"), true, true, page("detail")},
            RouteDef{RouteId{"lock"}, QStringLiteral("/lock"), false, true,
                     [this](AppContext &, const RouteMatch &) {
                         // Counted at the moment the lock page is built, since a count taken
                         // afterwards could not show which came first. The initial -1 means the
                         // page was never built.
                         overlaysWhenLockBuilt = static_cast<int>(ui::openOverlays(&window).size());
                         auto lock = std::make_unique<QWidget>();
                         lock->setObjectName(QStringLiteral("lock"));
                         return lock;
                     }},
        };
    }

    // Leaves two entries on the stack, the accounts page with the detail on top, so one back
    // returns to "/accounts".
    void openDetail()
    {
        router.go(QStringLiteral("/accounts"));
        router.push(QStringLiteral("/accounts/a1"));
        ASSERT_EQ(view->currentPage()->objectName(), QStringLiteral("detail"));
    }

    QString page() const { return view->currentPage() ? view->currentPage()->objectName() : QString(); }

    // Returns the arrow even when it is hidden, so callers must check isVisible(). The page on
    // show needs an app bar, which the lock page does not have.
    ui::IconButton *backArrow() const
    {
        for (auto *button : view->currentPage()->findChild<ui::AppBar *>()->findChildren<ui::IconButton *>()) {
            if (button->toolTip() == QStringLiteral("Voltar")) {
                return button;
            }
        }
        return nullptr;
    }

    // Declaration order matters: the router's callback reads status, and the context refers to the
    // container and the router, so each comes after what it uses.
    SessionStatus status = SessionStatus::unlocked;
    ProviderContainer container;
    Router router;
    AppContext context{container, router};
    QWidget window;
    ui::ThemeController theme;
    RouterView *view = nullptr;
    int overlaysWhenLockBuilt = -1;
};

// Lets a caller resumed by a dismissal finish, without waiting for an answer that never comes.
template<typename Task>
bool settles(const Task &task)
{
    // Ten rounds of events at most. Tests check this before test::run(), so a caller that is never
    // answered fails the test instead of hanging it.
    for (int turn = 0; turn < 10 && !task.isReady(); ++turn) {
        QCoreApplication::processEvents();
    }
    return task.isReady();
}

enum class Back { appBarArrow, escape, altLeft, mouseButton };

const char *nameOf(Back back)
{
    switch (back) {
    case Back::appBarArrow:
        return "app bar arrow";
    case Back::escape:
        return "Escape";
    case Back::altLeft:
        return "Alt+Left";
    case Back::mouseButton:
        return "mouse back button";
    }
    return "";
}

// Presses back the way a person would: keys go where the focus is, the mouse button onto the
// list of the page on show.
void pressBack(Frame &frame, Back back)
{
    switch (back) {
    case Back::appBarArrow:
        // click() would work on a hidden button too, which no person could press, so on a shell
        // page this does nothing.
        if (auto *arrow = frame.backArrow(); arrow != nullptr && arrow->isVisible()) {
            arrow->click();
        }
        break;
    case Back::escape:
    case Back::altLeft: {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, back == Back::escape ? Qt::Key_Escape : Qt::Key_Left,
                        back == Back::escape ? Qt::NoModifier : Qt::AltModifier);
        break;
    }
    case Back::mouseButton:
        // A list receives its mouse events on the viewport, so the press has to find its way from
        // there to the router view.
        QTest::mousePress(frame.view->currentPage()->findChild<QListView *>()->viewport(), Qt::BackButton);
        break;
    }
}

TEST(BackNavigation, EveryBackPopsThePushedPageAndNothingOnAShellPage)
{
    // Each kind of back gets a fresh frame, so none starts from the stack another one left.
    for (const Back back : {Back::appBarArrow, Back::escape, Back::altLeft, Back::mouseButton}) {
        Frame frame;
        frame.openDetail();
        pressBack(frame, back);
        EXPECT_EQ(frame.router.stack(), QStringList{QStringLiteral("/accounts")}) << nameOf(back);
        EXPECT_EQ(frame.page(), QStringLiteral("accounts")) << nameOf(back);

        // Now only the shell page is left, and a second back must keep it rather than empty the
        // stack.
        pressBack(frame, back);
        EXPECT_EQ(frame.router.stack(), QStringList{QStringLiteral("/accounts")}) << nameOf(back) << " on a shell page";
        EXPECT_FALSE(frame.backArrow()->isVisible()) << "a shell page has no back arrow";
    }
}

TEST(BackNavigation, AnOpenDialogTakesBackFirst)
{
    for (const Back back : {Back::escape, Back::altLeft, Back::mouseButton}) {
        Frame frame;
        frame.openDetail();
        // The dialog opens during this call, as the next line confirms; the task only waits for
        // its answer.
        auto answer = ui::confirm(frame.view->currentPage(), {QStringLiteral("Excluir?"), {}, QStringLiteral("Excluir")});
        ASSERT_EQ(ui::openOverlays(&frame.window).size(), 1);
        pressBack(frame, back);
        EXPECT_EQ(frame.router.stack().size(), 2) << nameOf(back) << " left the page under the dialog";
        // Escape dismisses the dialog, which counts as a refusal. The other two need only leave
        // the page beneath alone, so the dialog is cancelled by its own button to let the waiting
        // task finish.
        if (back == Back::escape) {
            EXPECT_TRUE(ui::openOverlays(&frame.window).isEmpty());
            ASSERT_TRUE(settles(answer));
            EXPECT_FALSE(test::run(std::move(answer)));
        } else {
            frame.window.findChild<ui::Button *>(QStringLiteral("cancelButton"))->click();
            test::run(std::move(answer));
        }
    }
}

QWidget *nameForm(ui::FormCloser<QString> close)
{
    auto *form = new QWidget;
    auto *save = new ui::Button(QStringLiteral("Salvar"), ui::Button::Variant::filled, form);
    // The closer is captured by value because the click comes long after this function has
    // returned. With the form as context, the connection ends when the form is deleted.
    QObject::connect(save, &QAbstractButton::clicked, form, [close] { close(QStringLiteral("Conta")); });
    return form;
}

TEST(Locking, DismissesEveryDialogAndSheetBeforeTheLockPage)
{
    Frame frame;
    frame.openDetail();
    QWidget *page = frame.view->currentPage();
    auto form = ui::showAdaptiveForm<QString>(page, nameForm);
    auto answer = ui::confirm(page, {QStringLiteral("Descartar?"), {}, QStringLiteral("Descartar")});
    // A QPointer turns null if the lock deletes the button at once, so the later click cannot hit
    // a dangling pointer.
    const QPointer<ui::Button> confirmButton = frame.window.findChild<ui::Button *>(QStringLiteral("confirmButton"));
    ASSERT_EQ(ui::openOverlays(&frame.window).size(), 2);

    // The status is a plain field that announces nothing, so refresh() has to make the router read
    // it again.
    frame.status = SessionStatus::locked;
    frame.router.refresh();

    EXPECT_EQ(frame.overlaysWhenLockBuilt, 0);
    EXPECT_EQ(frame.page(), QStringLiteral("lock"));
    // The confirming button may still stand until its deferred deletion; it answers nothing now.
    if (confirmButton != nullptr) {
        // A late click must not turn the dismissed question into a yes; the answer is checked to
        // be false below.
        confirmButton->click();
    }
    ASSERT_TRUE(settles(answer) && settles(form)) << "a caller still waits after the lock";
    EXPECT_FALSE(test::run(std::move(answer)));
    // A dismissed form yields no value, which a caller can tell apart from any saved text, even an
    // empty one.
    EXPECT_EQ(test::run(std::move(form)), std::nullopt);
}

TEST(PageContext, ReachesAnyWidgetInsideAPage)
{
    Frame frame;
    frame.openDetail();
    // The viewport lies several levels below the page, so the context has to be found by way of
    // its ancestors. A widget outside any page gets null.
    QWidget *deep = frame.view->currentPage()->findChild<QListView *>()->viewport();
    EXPECT_EQ(contextOf(deep), &frame.context);
    QWidget elsewhere;
    EXPECT_EQ(contextOf(&elsewhere), nullptr);
}

TEST(FeatureRoutes, DetailLocationsCarryAnyIdToTheirPageUnchanged)
{
    RouteTable table(frameRoutes());
    table.add(features::featureRoutes());

    // Ids that would break a path if inserted raw: separators, query and fragment marks, a
    // parent-folder step. "%2F" must come back as those three characters, not as a slash, so
    // escaping and unescaping have to balance exactly.
    const QStringList ids{QStringLiteral("5f0c8a2e-1b7d-4c3e-9f00-a1b2c3d4e5f6"),
                          QStringLiteral("a/b"),
                          QStringLiteral("50%"),
                          QStringLiteral("%2F"),
                          QStringLiteral("x?y#z"),
                          QStringLiteral("conta ção"),
                          QStringLiteral(".."),
                          QStringLiteral("/")};
    for (const QString &id : ids) {
        const QString account = features::accountDetail(id);
        // One slash before "accounts" and one before the id; an unescaped "a/b" would make three
        // and match another shape of route.
        EXPECT_EQ(account.count(QLatin1Char('/')), 2) << qPrintable(account) << ": the id is one segment";
        const auto match = table.match(account);
        ASSERT_TRUE(match) << qPrintable(account);
        EXPECT_EQ(match->id, features::accountDetailRoute);
        // The page is built from the match's parameter alone.
        EXPECT_EQ(match->parameter(QStringLiteral("id")), id);

        const auto card = table.match(features::cardDetail(id));
        ASSERT_TRUE(card) << qPrintable(id);
        EXPECT_EQ(card->id, features::cardDetailRoute);
        EXPECT_EQ(card->parameter(QStringLiteral("id")), id);
    }
}

}  // namespace
}  // namespace vorlek::app
