/*
 * Checks the surfaces that open above a window: the adaptive form, the confirmation, the short
 * message and the date picker. The form, confirmation and picker open during the call and return a
 * task; a test finds the overlay in the window, acts on it with keys, clicks or drags, and then
 * has test::run() take the answer from the task. A dismissal answers nullopt, or false for a
 * confirmation. Closed overlays are deleted later, so a test that looks into the same window
 * afterwards first sends the pending delete events.
 */
#include "core/errors.h"
#include "shared/theme/theme_controller.h"
#include "shared/ui/button.h"
#include "shared/ui/chips.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/date_picker.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/form_panel.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/text_field.h"
#include "support/coro.h"
#include "support/form_checks.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace vorlek::ui {
namespace {

// A window with a themed root, as the application has.
struct Window {
    explicit Window(int width, int height = 700)
    {
        window.resize(width, height);
        controller.attach(&window);
        window.show();
    }

    // Null when no overlay is there. One that has been closed but not yet deleted is still found.
    ModalOverlay *overlay() const { return window.findChild<ModalOverlay *>(); }
    Button *button(const char *name) const { return window.findChild<Button *>(QLatin1String(name)); }

    // Declared before the controller, so it is destroyed after it and the controller does not
    // outlive the widget it is attached to.
    QWidget window;
    ui::ThemeController controller;
};

TEST(Wide, StartsAtEightHundredFortyLogicalPixels)
{
    // The limit itself counts as wide, and the width is compared without rounding: 839.9 is still
    // narrow.
    EXPECT_TRUE(isWideWidth(840));
    EXPECT_TRUE(isWideWidth(1280));
    EXPECT_FALSE(isWideWidth(839.9));
    EXPECT_FALSE(isWideWidth(400));
}

// Serves as the builder that showAdaptiveForm() calls with a closer; clicking the button completes
// the task with Conta. The height of 2000 pixels exceeds the windows used here, which brings
// scrolling and the size caps into play. The closer is captured by value because the click comes
// after this function has returned.
QWidget *makeNameForm(FormCloser<QString> close)
{
    auto *form = new QWidget;
    form->setMinimumSize(300, 2000);
    auto *save = new Button(QStringLiteral("Salvar"), Button::Variant::filled, form);
    save->setObjectName(QStringLiteral("saveButton"));
    QObject::connect(save, &QAbstractButton::clicked, form, [close] { close(QStringLiteral("Conta")); });
    return form;
}

TEST(AdaptiveForm, ItsScrollBarTakesThePanelColours)
{
    Window w(1280, 600);
    w.controller.setPreference(ui::ThemePreference::dark);
    // Ends the colour transition at once; otherwise the palette could be compared with colours
    // still on their way.
    w.controller.finishAnimation();
    auto task = showAdaptiveForm<QString>(&w.window, makeNameForm);
    QCoreApplication::processEvents();
    auto *scroll = w.overlay()->surface()->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar *bar = scroll->verticalScrollBar();
    const ui::ColorScheme &colors = w.controller.theme().colors;
    EXPECT_EQ(bar->palette().color(QPalette::Window), colors.surfaceContainerHigh);
    w.controller.setPreference(ui::ThemePreference::light);
    w.controller.finishAnimation();
    EXPECT_EQ(bar->palette().color(QPalette::Window), w.controller.theme().colors.surfaceContainerHigh);
    dismissOverlays(&w.window);
}

TEST(AdaptiveForm, IsACappedDialogOnWideWindowsAndASheetOnNarrowOnes)
{
    struct Case {
        int width;
        bool dialog;
    };
    for (const Case c : {Case{840, true}, Case{1280, true}, Case{839, false}, Case{400, false}}) {
        Window w(c.width, 900);
        auto task = showAdaptiveForm<QString>(&w.window, makeNameForm);
        ModalOverlay *overlay = w.overlay();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(qobject_cast<DialogOverlay *>(overlay) != nullptr, c.dialog) << c.width;
        EXPECT_EQ(qobject_cast<SheetOverlay *>(overlay) != nullptr, !c.dialog) << c.width;
        const QRect surface = overlay->surface()->geometry();
        if (c.dialog) {
            EXPECT_LE(surface.width(), 520);
            EXPECT_LE(surface.height(), 760);
            // QRect rounds its centre down, so both centres are taken the same way: a 520 wide
            // surface at x = 160 and the 840 wide window both give 419.
            EXPECT_EQ(surface.center().x(), QRect(0, 0, c.width, 900).center().x());
        } else {
            // A tall form takes the whole height of a narrow window, down to its bottom edge.
            EXPECT_EQ(surface.bottom(), 899);
            // QRect::bottom() is top + height - 1, so the 899 above is the last row of a window
            // 900 high.
            EXPECT_EQ(surface.height(), 900);
        }
        w.window.findChild<Button *>(QStringLiteral("saveButton"))->click();
        EXPECT_EQ(test::run(std::move(task)), std::optional<QString>(QStringLiteral("Conta")));
    }
}

TEST(AdaptiveForm, ADismissalCompletesWithNone)
{
    Window w(1000);
    auto task = showAdaptiveForm<QString>(&w.window, makeNameForm);
    QTest::keyClick(w.overlay(), Qt::Key_Escape);
    EXPECT_EQ(test::run(std::move(task)), std::nullopt);
    // The overlay goes through a deferred delete, which does not run by itself without an event
    // loop, so the test sends the event before it looks for the overlay.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.overlay(), nullptr);
}

TEST(AdaptiveForm, ClosingTheWindowUnderAnOpenFormCompletesWithNone)
{
    auto w = std::make_unique<Window>(400);
    auto task = showAdaptiveForm<QString>(&w->window, makeNameForm);
    // The window goes while its form is open. The task outlives both and must still complete, or
    // whoever awaits it would wait for ever.
    w.reset();
    EXPECT_EQ(test::run(std::move(task)), std::nullopt);
}

// Only 200 pixels high, so in an 800 high window the sheet leaves room above it to tap;
// makeNameForm() would fill the height.
QWidget *makeShortForm(FormCloser<QString>)
{
    auto *form = new QWidget;
    form->setMinimumSize(300, 200);
    return form;
}

TEST(AdaptiveForm, ASheetGoesOnATapAboveItOrADragDownward)
{
    for (const bool drag : {false, true}) {
        Window w(400, 800);
        auto task = showAdaptiveForm<QString>(&w.window, makeShortForm);
        ModalOverlay *overlay = w.overlay();
        ASSERT_NE(qobject_cast<SheetOverlay *>(overlay), nullptr);
        QWidget *sheet = overlay->surface();
        EXPECT_EQ(sheet->geometry().bottom(), 799);
        if (drag) {
            const QPoint handle(sheet->width() / 2, 10);
            QTest::mousePress(sheet, Qt::LeftButton, {}, handle);
            // Built by hand because QTest::mouseMove() takes no button, and a drag needs the left
            // button reported as held during the move.
            QMouseEvent move(QEvent::MouseMove, QPointF(handle + QPoint(0, 150)),
                             QPointF(sheet->mapToGlobal(handle + QPoint(0, 150))), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(sheet, &move);
            QTest::mouseRelease(sheet, Qt::LeftButton, {}, handle + QPoint(0, 150));
        } else {
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(200, 100));
        }
        EXPECT_EQ(test::run(std::move(task)), std::nullopt) << drag;
    }
}

// A form as the screens build one: the panel makes its button first, the fields come after,
// led by an action button, and the chips of the row are made right to left.
struct BuiltForm {
    FormPanel *form = nullptr;
    Button *remove = nullptr;
    TextField *name = nullptr;
    TextField *note = nullptr;
    ChoiceChip *today = nullptr;
    ActionChip *otherDay = nullptr;
    DropDown *account = nullptr;
};

BuiltForm buildForm()
{
    BuiltForm built;
    built.form = new FormPanel(QStringLiteral("Nova conta"), QStringLiteral("Criar conta"));
    built.remove = built.form->addField(new Button(QStringLiteral("Excluir"), Button::Variant::text));
    built.name = built.form->addField(new TextField(QStringLiteral("Nome")));
    built.note = built.form->addField(new TextField(QStringLiteral("Observação")));
    auto *row = new QWidget;
    auto *chips = new QHBoxLayout(row);
    // Qt's default tab order follows creation, so making the right chip first sets that order
    // against the layout. A form that relied on the default would fail the tab test.
    built.otherDay = new ActionChip(QStringLiteral("Outra data"));
    built.today = new ChoiceChip(QStringLiteral("Hoje"));
    chips->addWidget(built.today);
    chips->addWidget(built.otherDay);
    chips->addStretch();
    built.form->addFieldWidget(row);
    built.account = built.form->addField(new DropDown(QStringLiteral("Conta")));
    return built;
}

TEST(AdaptiveForm, OpensOnItsFirstFieldAndTabFollowsTheLayout)
{
    Window w(1280, 720);
    test::activate(w.window);
    BuiltForm built;
    // The builder runs inside this call, so built is filled before the typing below. It is
    // captured by reference and has to stay alive until then.
    auto task = showAdaptiveForm<QString>(&w.window, [&built](FormCloser<QString>) {
        built = buildForm();
        return built.form;
    });
    // Not the button made first, nor the leading action: the first field takes what is typed.
    test::typeAtOnce(QStringLiteral("Ana"));
    EXPECT_EQ(built.name->text(), QStringLiteral("Ana"));

    // Fields come in layout order, then the submit button. The leading action comes last although
    // it was added before the fields, so tabbing begins with a field.
    const QList<QWidget *> expected{built.name->lineEdit(), built.note->lineEdit(), built.today,
                                    built.otherDay,         built.account,          built.form->submitButton(),
                                    built.remove};
    EXPECT_EQ(test::tabCycle(), expected);
    // Shift+Tab wraps backwards inside the form too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // The cycle ended on the first field again, and stepping back from there reaches the last
    // stop.
    EXPECT_EQ(QApplication::focusWidget(), built.remove);
    dismissOverlays(&w.window);
    EXPECT_EQ(test::run(std::move(task)), std::nullopt);
}

TEST(AdaptiveForm, OpensOnTheFieldTheFormFocusedWhileItWasBuilt)
{
    Window w(400, 800);
    test::activate(w.window);
    BuiltForm built;
    auto task = showAdaptiveForm<QString>(&w.window, [&built](FormCloser<QString>) {
        built = buildForm();
        // The form is not in a window yet, so Qt remembers this as the widget to focus later;
        // opening must keep it and not fall back to the first field.
        built.note->setFocus();
        return built.form;
    });
    test::typeAtOnce(QStringLiteral("aluguel"));
    EXPECT_EQ(built.note->text(), QStringLiteral("aluguel"));
    EXPECT_TRUE(built.name->text().isEmpty());
    dismissOverlays(&w.window);
    EXPECT_EQ(test::run(std::move(task)), std::nullopt);
}

// A form whose submit fails with a message of three lines.
FormPanel *formWithFailingSubmit(int fields)
{
    auto *form = new FormPanel(QStringLiteral("Nova meta"), QStringLiteral("Criar meta"));
    for (int i = 0; i < fields; ++i) {
        form->addField(new TextField(QStringLiteral("Campo %1").arg(i + 1)));
    }
    form->setSubmit([](FlowGuard) -> QCoro::Task<void> {
        throw ArgumentError(QStringLiteral("Dê um nome para a meta. O nome aparece nos cartões da meta, no painel e nos "
                                           "relatórios, por isso ele não pode ficar vazio nem ser só espaços."));
        // Not reached, but it makes the lambda a coroutine: the exception is then stored in the
        // task and thrown where that is awaited, not out of the call itself.
        co_return;
    });
    return form;
}

TEST(AdaptiveForm, AnErrorGrowsTheSurfaceOrScrollsIntoViewWithTheButton)
{
    struct Case {
        int width;
        int height;
        int fields;
    };
    // A dialog and a sheet with room to grow; a dialog and a sheet in windows too short for the form.
    for (const Case c : {Case{1280, 720, 5}, Case{400, 800, 6}, Case{1280, 420, 8}, Case{400, 500, 8}}) {
        Window w(c.width, c.height);
        FormPanel *form = nullptr;
        auto task = showAdaptiveForm<QString>(&w.window, [&form, c](FormCloser<QString>) {
            form = formWithFailingSubmit(c.fields);
            return form;
        });
        QCoreApplication::processEvents();
        form->submit();
        // The submit handler is a coroutine, so the message may come after submit() has returned.
        ASSERT_TRUE(QTest::qWaitFor([form] { return !form->formError().isEmpty(); }));
        // Growing and scrolling depend on posted layout events, and handling one can post another;
        // a few rounds let the surface settle before it is measured.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
        }
        const auto *error = form->findChild<QWidget *>(QStringLiteral("formError"));
        // Names the window size in failures raised inside the helpers, which are not given it.
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Where the form cannot show whole, the message and the button below it scroll into view.
        test::expectShownWhole(error, w.overlay());
        test::expectShownWhole(form->submitButton(), w.overlay());
        if (c.fields < 8) {
            // Where it can, the surface grew to hold all of it: nothing is left to scroll.
            EXPECT_EQ(w.overlay()->surface()->findChild<QScrollArea *>()->verticalScrollBar()->maximum(), 0);
        }
        dismissOverlays(&w.window);
        EXPECT_EQ(test::run(std::move(task)), std::nullopt);
    }
}

enum class Answer { confirmButton, cancelButton, escape, tapOutside };

TEST(Confirm, OnlyTheConfirmingButtonSaysYes)
{
    struct Case {
        Answer answer;
        bool expected;
    };
    for (const Case c : {Case{Answer::confirmButton, true}, Case{Answer::cancelButton, false},
                         Case{Answer::escape, false}, Case{Answer::tapOutside, false}}) {
        Window w(1000);
        // Answers a plain bool, so cancelling, Escape and a tap outside are the same no.
        auto task = confirm(&w.window, {.title = QStringLiteral("Excluir?"),
                                        .message = QStringLiteral("Esta ação não pode ser desfeita."),
                                        .confirmLabel = QStringLiteral("Excluir"),
                                        .destructive = true});
        ASSERT_NE(w.overlay(), nullptr);
        EXPECT_EQ(w.button("cancelButton")->text(), QStringLiteral("Cancelar"));
        EXPECT_EQ(w.button("confirmButton")->text(), QStringLiteral("Excluir"));
        EXPECT_TRUE(w.button("confirmButton")->isDestructive());
        switch (c.answer) {
        case Answer::confirmButton:
            QTest::mouseClick(w.button("confirmButton"), Qt::LeftButton);
            break;
        case Answer::cancelButton:
            QTest::mouseClick(w.button("cancelButton"), Qt::LeftButton);
            break;
        case Answer::escape:
            // The key goes to the widget that has the focus, as a real one would, and to the
            // overlay when there is none.
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : w.overlay(),
                            Qt::Key_Escape);
            break;
        case Answer::tapOutside:
            QTest::mouseClick(w.overlay(), Qt::LeftButton, {}, QPoint(5, 5));
            break;
        }
        EXPECT_EQ(test::run(std::move(task)), c.expected) << static_cast<int>(c.answer);
    }
}

TEST(Confirm, KeepsTheKeyboardFocusInsideTheDialog)
{
    Window w(1000);
    auto *outside = new Button(QStringLiteral("Fora"), Button::Variant::filled, &w.window);
    outside->show();
    auto task = confirm(&w.window, {.title = QStringLiteral("T"), .message = QStringLiteral("M"),
                                    .confirmLabel = QStringLiteral("Ok")});
    QApplication::setActiveWindow(&w.window);
    // Asks for the focus from behind the open dialog; it has to stay with, or come back to, a
    // widget inside the overlay.
    outside->setFocus();
    EXPECT_TRUE(w.overlay()->isAncestorOf(QApplication::focusWidget()));
    w.overlay()->dismiss();
    EXPECT_FALSE(test::run(std::move(task)));
}

// Takes the place of a clock: start() records the delay and keeps the callback instead of waiting,
// and fire() plays the moment the time is up. A second start() replaces the callback, as a new
// message needs.
class FakeDismissTimer : public DismissTimer {
public:
    // Borrowed and written on start(), so it has to be alive whenever a message is shown.
    explicit FakeDismissTimer(std::chrono::milliseconds *started) : _started(started) {}

    void start(std::chrono::milliseconds after, std::function<void()> onTimeout) override
    {
        *_started = after;
        _pending = std::move(onTimeout);
    }
    void stop() override { _pending = nullptr; }
    void fire()
    {
        // The callback is taken out before it is called, so it may start or stop the timer itself,
        // and firing twice runs it once.
        if (auto pending = std::exchange(_pending, nullptr)) {
            pending();
        }
    }

private:
    std::chrono::milliseconds *_started;
    std::function<void()> _pending;
};

TEST(ShowMessage, ShowsForFourSecondsAndANewMessageReplacesTheOld)
{
    Window w(400);
    std::chrono::milliseconds started{0};
    auto timer = std::make_unique<FakeDismissTimer>(&started);
    FakeDismissTimer *clock = timer.get();
    SnackBarHost::of(&w.window)->setDismissTimer(std::move(timer));

    showMessage(&w.window, QStringLiteral("Conta criada."));
    SnackBarHost *host = SnackBarHost::of(&w.window);
    EXPECT_TRUE(host->isShowing());
    EXPECT_EQ(started, std::chrono::milliseconds(4000));

    showMessage(&w.window, QStringLiteral("Conta excluída."));
    // The second message uses the same host and takes the first one's place at once, without a
    // queue; one timeout then closes it.
    EXPECT_EQ(w.window.findChildren<SnackBarHost *>().size(), 1);
    EXPECT_EQ(host->text(), QStringLiteral("Conta excluída."));
    EXPECT_TRUE(host->isShowing());

    clock->fire();
    EXPECT_FALSE(host->isShowing());
}

TEST(DatePicker, ReturnsThePickedDayOrNoneAndStartsInsideTheRange)
{
    Window w(1000);
    auto picked = pickDate(&w.window, {.initial = QDate(2025, 3, 10), .first = QDate(2025, 4, 1),
                                       .last = QDate(2100, 1, 1), .helpText = QStringLiteral("Repetir até")});
    auto *calendar = w.window.findChild<MonthCalendar *>();
    ASSERT_NE(calendar, nullptr);
    // The 10 March asked for lies before the first day that can be chosen, 1 April, so the
    // selection is moved up to that.
    EXPECT_EQ(calendar->selectedDate(), QDate(2025, 4, 1));
    EXPECT_EQ(calendar->minimumDate(), QDate(2025, 4, 1));
    calendar->setSelectedDate(QDate(2025, 5, 20));
    w.button("confirmButton")->click();
    EXPECT_EQ(test::run(std::move(picked)), std::optional(QDate(2025, 5, 20)));

    // The first picker's buttons could otherwise still be in the window, and looking up
    // cancelButton by name could find the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto dismissed = pickDate(&w.window, {.initial = QDate(2025, 3, 10)});
    w.button("cancelButton")->click();
    EXPECT_EQ(test::run(std::move(dismissed)), std::nullopt);
}

TEST(DatePicker, DaysAreClickedOrReachedByKeyInsideTheRange)
{
    MonthCalendar calendar;
    calendar.resize(320, 330);
    calendar.setRange(QDate(2025, 1, 1), QDate(2025, 3, 15));
    calendar.setSelectedDate(QDate(2025, 2, 27));
    QSignalSpy activated(&calendar, &MonthCalendar::activated);

    QTest::keyClick(&calendar, Qt::Key_Right);
    EXPECT_EQ(calendar.selectedDate(), QDate(2025, 2, 28));
    // One week on: 28 February plus 7 days is 7 March, as 2025 has no 29 February.
    QTest::keyClick(&calendar, Qt::Key_Down);
    EXPECT_EQ(calendar.selectedDate(), QDate(2025, 3, 7));
    EXPECT_EQ(calendar.shownMonth(), QDate(2025, 3, 1)) << "the month follows the selection";
    // A month on from 7 March would be 7 April, past the end of the range.
    QTest::keyClick(&calendar, Qt::Key_PageDown);
    EXPECT_EQ(calendar.selectedDate(), QDate(2025, 3, 15)) << "held at the last day that can be chosen";
    QTest::keyClick(&calendar, Qt::Key_PageUp);
    QTest::keyClick(&calendar, Qt::Key_PageUp);
    QTest::keyClick(&calendar, Qt::Key_PageUp);
    // Month by month from 15 March: 15 February, 15 January, then December is out of range and the
    // first day holds.
    EXPECT_EQ(calendar.selectedDate(), QDate(2025, 1, 1)) << "and at the first";
    EXPECT_FALSE(calendar.findChild<QAbstractButton *>(QStringLiteral("previousMonth"))->isEnabled());

    // A day outside the range is shown but takes no click; a day inside takes it.
    calendar.showMonth(QDate(2025, 3, 1));
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.dayRect(QDate(2025, 3, 20)).center());
    // Neither showing another month nor the refused click has changed the selection.
    EXPECT_EQ(calendar.selectedDate(), QDate(2025, 1, 1));
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.dayRect(QDate(2025, 3, 3)).center());
    EXPECT_EQ(calendar.selectedDate(), QDate(2025, 3, 3));
    EXPECT_TRUE(activated.isEmpty()) << "a click selects only";
    QTest::keyClick(&calendar, Qt::Key_Return);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.at(0).at(0).toDate(), QDate(2025, 3, 3));
    EXPECT_EQ(calendar.findChild<QWidget *>(QStringLiteral("calendarMonth"))->property("text").toString(),
              QStringLiteral("Março de 2025"));
}

TEST(DatePicker, IsPaintedInTheThemeOnShowWithoutAScrollBar)
{
    for (const QSize size : {QSize(1280, 720), QSize(400, 800)}) {
        Window w(size.width(), size.height());
        auto picked = pickDate(&w.window, {.initial = QDate(2025, 6, 10)});
        QCoreApplication::processEvents();
        auto *calendar = w.window.findChild<MonthCalendar *>();
        ASSERT_NE(calendar, nullptr);
        for (const auto preference : {ui::ThemePreference::dark, ui::ThemePreference::light}) {
            w.controller.setPreference(preference);
            w.controller.finishAnimation();
            const QRect day = calendar->dayRect(QDate(2025, 6, 10));
            // Inside the selected day's circle, clear of its number.
            const QColor fill = calendar->grab().toImage().pixelColor(day.center() + QPoint(0, day.height() / 2 - 5));
            // The sample is taken straight below the number, about 5 pixels above the day's lower
            // edge, from a fresh rendering for each theme.
            EXPECT_EQ(fill, w.controller.theme().colors.primary) << size.width();
        }
        for (const QScrollBar *bar : w.overlay()->findChildren<QScrollBar *>()) {
            EXPECT_FALSE(bar->isVisible()) << "the dialog fits in a " << size.width() << " wide window";
        }
        w.button("cancelButton")->click();
        test::run(std::move(picked));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace vorlek::ui
