/*
 * Drives the page scaffold, the render scheduler, guarded flows and the form panel as a page or a
 * user would, and checks what shows afterwards. Lists feed a page through their model, clicks and
 * keys go straight to the widgets, and the tests turn the event loop by hand where a layout, a
 * render or a flow has work left for a later turn. Some flows are coroutines held at a Gate, so
 * that a test can delete the page or press Enter again while one waits, and then let it go on.
 * Results come back through shared counters, collected error texts and the form's draft.
 */
#include "core/errors.h"
#include "shared/display/empty_state.h"
#include "shared/display/row_list_model.h"
#include "shared/display/row_list_view.h"
#include "shared/ui/app_bar.h"
#include "shared/ui/button.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/draft_binder.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/guarded_flow.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/overflow_menu.h"
#include "shared/ui/page_scaffold.h"
#include "shared/ui/render_scheduler.h"

#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QCoroTimer>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace vorlek::ui {
namespace {

// A flow step that the test lets pass when it wants.
class Gate : public QObject {
    Q_OBJECT

public:
    // Wakes a flow that is already waiting on the signal. An emission is not kept for later, so
    // the flow must have reached its co_await before this is called.
    void open() { emit opened(); }

signals:
    // A signal declared in a .cpp needs the .moc include at the end of the file, which holds its
    // generated body; without it the test does not link.
    void opened();
};

TEST(PageScaffold, FollowsItsListThroughLoadingErrorEmptyAndContent)
{
    PageScaffold page(QStringLiteral("Contas"));
    RowListModel model;
    auto *list = new RowListView;
    list->setModel(&model);
    page.setListBody(list);
    page.setEmptyState(new EmptyState(glyphs::accountBalance, QStringLiteral("Nenhuma conta ainda"), {}));
    // Set before the page starts to follow the model, so the first check covers a list that is
    // already loading when the page meets it.
    model.apply({.status = ListStatus::loading});
    page.followList(&model, QStringLiteral("Erro ao carregar contas: "));
    EXPECT_EQ(page.state(), PageState::loading);

    // The text shown is the prefix given to followList followed by the error's own message.
    model.apply({.status = ListStatus::error,
                 .error = std::make_exception_ptr(StateError(QStringLiteral("O banco está bloqueado.")))});
    EXPECT_EQ(page.state(), PageState::error);
    EXPECT_EQ(page.errorText(), QStringLiteral("Erro ao carregar contas: O banco está bloqueado."));

    // No rows are given here, so a ready list with nothing in it must show the empty state rather
    // than a blank list.
    model.apply({.status = ListStatus::ready});
    EXPECT_EQ(page.state(), PageState::empty);

    ListRow row;
    row.id = QStringLiteral("a");
    model.apply({.status = ListStatus::ready, .rows = {row}});
    EXPECT_EQ(page.state(), PageState::content);
    // Nothing here sets a width on the list or the page: 760 is what a list gets from a page built
    // with the title alone.
    EXPECT_EQ(list->maximumContentWidth(), 760);

    // The model is still ready with one row, so an explicit call has to win over the state the
    // list last gave.
    page.showNotFound(QStringLiteral("Conta não encontrada"), {});
    EXPECT_EQ(page.state(), PageState::notFound);
}

// A block that, like a painted list whose rows take two lines on a narrow width, sets its own
// height once it learns its width.
class WidthFittedBlock : public QWidget {
protected:
    // Fixing the height inside a resize asks for another layout pass. It comes to rest because the
    // height depends on the width alone: a second resize at the same width sets the same height
    // again, which changes nothing.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        setFixedHeight(width() < 500 ? 400 : 200);
    }
};

// The body of a tab as pages build it: a stack of an empty state and the content, whose last
// line is a wrapped note.
QWidget *tabBody(Label **note)
{
    // Returned without a parent, so the caller must hand it to an owner. The label put in `note`
    // belongs to this tab and is valid only while the tab lives.
    auto *tab = new QWidget;
    auto *stack = new QStackedLayout(tab);
    // A stacked layout sizes itself by the largest of its pages, hidden ones included, so this
    // page counts in the tab's size hint though it is never the current one here.
    stack->addWidget(new EmptyState(glyphs::accountBalance, QStringLiteral("Sem orçamento ainda"), {}));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 16);
    auto *block = new QWidget;
    block->setFixedHeight(100);
    column->addWidget(block);
    column->addWidget(new WidthFittedBlock);
    *note = new Label(QStringLiteral("Contam os gastos efetivados no mês, inclusive compras no cartão (estornos descontam)."),
                      &ui::TextTheme::bodySmall);
    (*note)->setWordWrap(true);
    column->addWidget(*note);
    // Takes any spare height, so the note stays right under the block instead of being spread down
    // the column.
    column->addStretch();
    stack->addWidget(content);
    stack->setCurrentIndex(1);
    return tab;
}

TEST(PageScaffold, TheEndOfTheBodyScrollsClearOfTheFloatingButton)
{
    PageScaffold page(QStringLiteral("Planejamento"));
    Label *note = nullptr;
    page.setBody(tabBody(&note));
    auto *add = new Button(QStringLiteral("Limite"));
    page.setFloatingButton(add);
    // At 400 wide, less the column's side margins of 16 and 16, the block gets at most 368, under
    // its limit of 500, and so grows to 400 high. With the other block's 100 and the margins of 8
    // and 16 that makes 524 before the spacing and the note.
    page.resize(400, 700);
    page.show();
    // A few turns: the block's height, then the scroll area's, follow the first layout.
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::processEvents();
    }
    auto *scroll = page.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    // The maximum is read only after the turns above; read earlier, it would be that of a body
    // whose block had not grown yet.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // The note is deep inside the scrolled body, so its lower edge is brought into the page's
    // coordinates to be compared with the button's, which presumes that the button is a direct
    // child of the page.
    const int noteBottom = note->mapTo(&page, QPoint(0, note->height())).y();
    EXPECT_LE(noteBottom, add->y());
}

TEST(PageScaffold, TheFloatingButtonStaysOnTopOfEveryState)
{
    PageScaffold page(QStringLiteral("Cartões"));
    page.setBody(new QWidget);
    auto *add = new Button(QStringLiteral("Novo cartão"));
    page.setFloatingButton(add);
    page.resize(400, 700);
    page.show();
    // Going through another state and back changes which widget is shown, the moment at which a
    // body could end up stacked over the button.
    page.showLoading();
    page.showContent();
    QCoreApplication::processEvents();
    // childAt gives the topmost visible child at the point, so a body raised over the button would
    // be returned in its place.
    EXPECT_EQ(page.childAt(add->geometry().center()), add) << "not under the body";
}

TEST(PageScaffold, ErrorOffersRetryOnlyWhenGivenOne)
{
    PageScaffold page(QStringLiteral("Relatórios"), 1100);
    page.show();
    page.showError(QStringLiteral("Falhou."));
    // findChild also finds hidden widgets. The pointer is kept for the second error, so the test
    // also holds the page to one button that it shows or hides.
    auto *retry = page.findChild<Button *>(QStringLiteral("pageRetryButton"));
    ASSERT_NE(retry, nullptr);
    EXPECT_FALSE(retry->isVisible());
    int retried = 0;
    page.showError(QStringLiteral("Falhou."), [&retried] { ++retried; });
    ASSERT_TRUE(retry->isVisible());
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(retried, 1);
}

// A long message on a narrow page gets every line it wraps into, and a page that gives no retry
// of its own offers the one it was set up with, from its list's error state too.
TEST(PageScaffold, ErrorShowsItsWholeTextWithTheRetryOfThePage)
{
    PageScaffold page(QStringLiteral("Lançamentos"));
    RowListModel model;
    auto *list = new RowListView;
    list->setModel(&model);
    page.setListBody(list);
    int retried = 0;
    page.setRetryAction([&retried] { ++retried; });
    page.followList(&model, QStringLiteral("Erro ao carregar lançamentos: "));
    const QString text = QStringLiteral("Não foi possível ler o arquivo do banco de dados deste perfil: o disco "
                                        "respondeu com um erro de leitura. Feche outros programas que usem o "
                                        "arquivo e tente de novo em alguns instantes.");
    // The error comes through the model and brings no retry with it, so the button below can only
    // come from setRetryAction.
    model.apply({.status = ListStatus::error, .error = std::make_exception_ptr(StateError(text))});
    // A narrow page, a wide one, and one too short for the whole message, on the same page one
    // after another, so the label must also follow a change of width.
    for (const QSize size : {QSize(400, 800), QSize(1280, 720), QSize(360, 240)}) {
        page.resize(size);
        page.show();
        QCoreApplication::processEvents();
        auto *label = page.findChild<Label *>(QStringLiteral("pageErrorText"));
        ASSERT_NE(label, nullptr);
        // heightForWidth is the height the wrapped text needs at the width the label has now;
        // anything less would cut its last lines.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << size.width() << "x" << size.height();
        // Nor is it cut by what holds it, which scrolls on a page too short for it.
        EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry())) << size.width() << "x" << size.height();
        auto *retry = page.findChild<Button *>(QStringLiteral("pageRetryButton"));
        ASSERT_TRUE(retry->isVisible());
    }
    QTest::mouseClick(page.findChild<Button *>(QStringLiteral("pageRetryButton")), Qt::LeftButton);
    EXPECT_EQ(retried, 1);
}

// Pages and tools find the body's scroll area as the page's first; the error state's own comes
// with the first error.
TEST(PageScaffold, TheBodysScrollAreaIsThePagesFirstUntilAnErrorIsShown)
{
    PageScaffold page(QStringLiteral("Backup e dados"));
    auto *body = new QWidget;
    page.setBody(body);
    auto *scroll = page.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    // Checks ancestry rather than identity, so the page is free to wrap the body in a widget of
    // its own inside the scroll area.
    EXPECT_TRUE(scroll->widget()->isAncestorOf(body));
    // The search goes through all descendants, hidden ones too, so an error state built in advance
    // would make this 2.
    EXPECT_EQ(page.findChildren<QScrollArea *>().size(), 1);
}

TEST(PageScaffold, SearchReplacesTheTitleAndClosingItEmptiesTheQuery)
{
    PageScaffold page(QStringLiteral("Lançamentos"), 820);
    page.enableSearch(QStringLiteral("Buscar descrição, categoria, conta…"));
    page.show();
    QSignalSpy queries(&page, &PageScaffold::searchChanged);
    auto *button = page.findChild<IconButton *>(QStringLiteral("searchButton"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(page.isSearching());
    EXPECT_TRUE(page.searchField()->isVisible());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Fechar busca"));
    // Sent one character at a time, so the query may change at each letter; only the last value is
    // compared.
    QTest::keyClicks(page.searchField(), QStringLiteral("mercado"));
    EXPECT_EQ(queries.last().at(0).toString(), QStringLiteral("mercado"));

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(page.isSearching());
    EXPECT_EQ(page.searchText(), QString());
    // Closing must also announce the empty query, or a page that filters on searchChanged would
    // keep showing the results for "mercado".
    EXPECT_EQ(queries.last().at(0).toString(), QString());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Buscar"));
}

// The field must be hidden while search is closed and destroyed with its page, both when it was
// never shown and when it was shown and put away again. The QPointer turns null when the field is
// deleted, which tells a freed field from a leaked one.
TEST(PageScaffold, TheSearchFieldGoesWithItsPageWhetherOrNotSearchWasOpened)
{
    for (const bool opened : {false, true}) {
        auto page = std::make_unique<PageScaffold>(QStringLiteral("Lançamentos"));
        page->enableSearch(QStringLiteral("Buscar"));
        page->show();
        if (opened) {
            page->setSearching(true);
            page->setSearching(false);
        }
        const QPointer<QLineEdit> field = page->searchField();
        EXPECT_FALSE(field->isVisible()) << "opened: " << opened;
        page.reset();
        EXPECT_TRUE(field.isNull()) << "opened: " << opened;
    }
}

TEST(PageScaffold, OverflowMenuMarksItsDestructiveItem)
{
    PageScaffold page(QStringLiteral("Conta"));
    QAction *edit = page.addOverflowItem(glyphs::edit, QStringLiteral("Editar"));
    QAction *remove = page.addOverflowItem(glyphs::deleteForever, QStringLiteral("Excluir"), true);
    ASSERT_NE(page.overflowMenu(), nullptr);
    // Compares the whole list, so the menu must hold these two actions and nothing else, in the
    // order they were added.
    EXPECT_EQ(page.overflowMenu()->actions(), (QList<QAction *>{edit, remove}));
    EXPECT_FALSE(OverflowMenu::isDestructive(edit));
    EXPECT_TRUE(OverflowMenu::isDestructive(remove));
    EXPECT_FALSE(remove->icon().isNull());
}

TEST(RenderScheduler, ManyChangesInOneTurnRenderOnce)
{
    QObject owner;
    int renders = 0;
    auto *scheduler = new RenderScheduler([&renders] { ++renders; }, &owner);
    scheduler->schedule();
    scheduler->schedule();
    scheduler->schedule();
    // Still zero after three calls: a render waits for the event loop, which is what lets the
    // three become one.
    EXPECT_EQ(renders, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(renders, 1);
    // A further request after a render must work again, so the scheduler may not stay marked as
    // pending.
    scheduler->schedule();
    QCoreApplication::processEvents();
    EXPECT_EQ(renders, 2);
}

// The parameters are taken by value because the coroutine's frame outlives the call that starts
// it; references could dangle after the co_await. The counter is shared so that the test can read
// it whatever becomes of the flow.
QCoro::Task<void> waitThenCount(FlowGuard guard, QPointer<Gate> gate, std::shared_ptr<int> afterAwait)
{
    co_await qCoro(gate.data(), &Gate::opened);
    // Must come right after the wait, since the page may have been deleted meanwhile; nothing
    // below it may run then.
    guard.check();
    ++*afterAwait;
}

QCoro::Task<void> failWith(std::exception_ptr error)
{
    std::rethrow_exception(error);
    // Never reached, but it makes the function a coroutine: the exception is then kept in the task
    // and met by whoever awaits it, instead of being thrown out of the call itself.
    co_return;
}

TEST(RunGuarded, StopsAfterItsPageIsDeleted)
{
    Gate gate;
    auto afterAwait = std::make_shared<int>(0);
    QStringList errors;
    auto *page = new QWidget;
    const QPointer<Gate> gatePointer(&gate);
    runGuarded(page, [gatePointer, afterAwait](FlowGuard guard) { return waitThenCount(guard, gatePointer, afterAwait); },
               [&errors](const QString &text) { errors.append(text); });
    // The flow has started and waits at the gate, so the page goes away in the middle of it.
    // Opening the gate before this would test a flow whose page is still there.
    delete page;
    gate.open();
    QCoreApplication::processEvents();
    EXPECT_EQ(*afterAwait, 0);
    // A flow stopped because its page is gone is not a failure to tell the user about.
    EXPECT_TRUE(errors.isEmpty());
}

TEST(RunGuarded, TurnsErrorsIntoUserTexts)
{
    struct Case {
        std::exception_ptr error;
        QString shown;
    };
    // The program's own errors show their message word for word. Others, be it a standard
    // exception with database text or a thrown int, give the same general sentence, so technical
    // details do not reach the user.
    const Case cases[] = {
        {std::make_exception_ptr(ArgumentError(QStringLiteral("Informe um valor maior que zero."))),
         QStringLiteral("Informe um valor maior que zero.")},
        {std::make_exception_ptr(StateError(QStringLiteral("Categoria em uso."))), QStringLiteral("Categoria em uso.")},
        {std::make_exception_ptr(std::runtime_error("UNIQUE constraint failed: accounts.id")),
         QStringLiteral("Não foi possível concluir a operação. Tente novamente.")},
        {std::make_exception_ptr(42), QStringLiteral("Não foi possível concluir a operação. Tente novamente.")},
    };
    for (const Case &c : cases) {
        QObject owner;
        QStringList errors;
        runGuarded(&owner, [error = c.error](FlowGuard) { return failWith(error); },
                   [&errors](const QString &text) { errors.append(text); });
        QCoreApplication::processEvents();
        // Comparing lists checks the count as well as the text: one failure, one message.
        EXPECT_EQ(errors, QStringList{c.shown});
    }
}

struct AccountDraft {
    QString name;
    // Whole cents, so 150,00 is 15000. The test that types a balance with the negative switch on
    // still expects a positive number here; the sign is kept apart in `negative`.
    qint64 balanceCents = 0;
    bool negative = false;
};

// Counts the runs that started, so that a second run shows even while it waits at the gate.
QCoro::Task<void> storeAfterGate(FlowGuard guard, QPointer<Gate> gate, std::shared_ptr<int> runs,
                                 FormCloser<bool> close)
{
    ++*runs;
    co_await qCoro(gate.data(), &Gate::opened);
    guard.check();
    close(true);
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(1000, 800);
        host.show();
        // An assertion that fails here also keeps the test body from running, so no test sends
        // keys to a window that never showed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    QWidget host;
};

TEST_F(FormTest, EnterAndADoubleClickStoreOnce)
{
    Gate gate;
    auto runs = std::make_shared<int>(0);
    // Guarded pointers, because closing the form ends in its deletion while the test still holds
    // them.
    QPointer<FormPanel> form;
    QPointer<TextField> name;
    const QPointer<Gate> gatePointer(&gate);
    // Captures the two pointers by reference and fills them when the form is built; the closer it
    // receives goes on into the submit flow, which ends the form with it.
    FormBuilder<bool> builder = [&form, &name, gatePointer, runs](FormCloser<bool> close) {
        form = new FormPanel(QStringLiteral("Nova conta"), QStringLiteral("Criar conta"));
        name = form->addField(new TextField(QStringLiteral("Nome")));
        form->setSubmit([gatePointer, runs, close](FlowGuard guard) {
            return storeAfterGate(guard, gatePointer, runs, close);
        });
        return form.data();
    };
    // The task is not awaited: the form is already up when the call returns, as the assertion
    // below demands, and the task is ready only after the form has closed.
    auto shown = showAdaptiveForm<bool>(&host, builder);
    ASSERT_NE(form, nullptr);

    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(form->isBusy());
    EXPECT_FALSE(form->submitButton()->isEnabled());
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    // Calling submit directly bypasses the disabled button, so the refusal of a second run cannot
    // rest on the button alone. With the Enter and the two clicks above, four more attempts leave
    // the count at 1.
    form->submit();
    EXPECT_EQ(*runs, 1);
    // The store is done and the form closing but not yet deleted: Enter must not run again.
    gate.open();
    // Resumes the flow to its end, leaving the form's deferred deletion pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // Makes sure the form is still alive, or the next Enter would not test what happens while it
    // closes.
    ASSERT_NE(form, nullptr);
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    while (!shown.isReady()) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(*runs, 1);
}

QCoro::Task<void> saveAccount(FlowGuard guard, std::shared_ptr<AccountDraft> draft, QPointer<TextField> name,
                              std::shared_ptr<int> stores)
{
    // Ends in one of three ways: a message on the name field, an error thrown for the form's line,
    // or a store one timer turn later.
    if (draft->name.trimmed().isEmpty()) {
        FormPanel::setFieldError(name, QStringLiteral("Dê um nome para a conta."));
        // Returns normally after placing the message, so the form has no error to put on its own
        // line as well.
        co_return;
    }
    if (draft->balanceCents == 0) {
        throw ArgumentError(QStringLiteral("Informe o saldo inicial."));
    }
    // The timer is a local of the coroutine and lives in its frame across the wait, so it is still
    // there when it fires.
    QTimer later;
    later.setSingleShot(true);
    later.start(1);
    co_await later;
    guard.check();
    ++*stores;
}

TEST_F(FormTest, PlacesAFieldMessageUnderItsFieldAndOthersOnTheFormLine)
{
    DraftBinder<AccountDraft> binder;
    FormPanel form(QStringLiteral("Nova conta"), QStringLiteral("Criar conta"), &host);
    auto *name = form.addField(new TextField(QStringLiteral("Nome")));
    auto *balance = form.addField(new CentsField(QStringLiteral("Saldo inicial")));
    auto *negative = form.addField(new SwitchTile(QStringLiteral("Saldo inicial negativo")));
    binder.text(name, &AccountDraft::name);
    binder.cents(balance, &AccountDraft::balanceCents);
    binder.toggle(negative, &AccountDraft::negative);
    auto stores = std::make_shared<int>(0);
    // The same draft the binder writes into, not a snapshot: what is typed later is seen here and
    // by the flow. The const is on the pointer, not on the draft.
    const auto draft = binder.shared();
    const QPointer<TextField> namePointer(name);
    form.setSubmit([draft, namePointer, stores](FlowGuard guard) { return saveAccount(guard, draft, namePointer, stores); });
    form.show();
    auto *line = form.findChild<Label *>(QStringLiteral("formError"));

    // The name is still empty, and that path has no wait in it, so the results can be checked
    // without turning the event loop.
    form.submit();
    EXPECT_EQ(name->errorText(), QStringLiteral("Dê um nome para a conta."));
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(form.isBusy());

    QTest::keyClicks(name->lineEdit(), QStringLiteral("Carteira"));
    // The name now passes and the balance is still 0, so this run gets as far as the thrown error.
    form.submit();
    QCoreApplication::processEvents();
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(form.formError(), QStringLiteral("Informe o saldo inicial."));
    EXPECT_TRUE(form.submitButton()->isEnabled()) << "a failed run leaves the form usable";

    // Digits are read as cents: 15000 typed is stored as 15000 and shown as 150,00.
    QTest::keyClicks(balance->lineEdit(), QStringLiteral("15000"));
    QTest::mouseClick(negative->control(), Qt::LeftButton);
    EXPECT_EQ(draft->name, QStringLiteral("Carteira"));
    EXPECT_EQ(draft->balanceCents, 15000);
    EXPECT_EQ(balance->text(), QStringLiteral("150,00"));
    EXPECT_TRUE(draft->negative);
    form.submit();
    // Waits for the timer in the flow, giving up after 200 rounds of 5 ms, about a second.
    for (int wait = 0; wait < 200 && *stores == 0; ++wait) {
        QTest::qWait(5);
    }
    EXPECT_EQ(*stores, 1);
    // The message of the failed run must be gone once a later run succeeds.
    EXPECT_FALSE(line->isVisible());
}

}  // namespace
}  // namespace vorlek::ui

#include "page_form_test.moc"
