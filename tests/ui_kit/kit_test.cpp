/*
 * Drives kit widgets with synthetic keys, clicks and resizes, then reads back signals, geometry,
 * palette colours and grabbed pixels. The theme cases attach a ThemeController to a host widget
 * and call finishAnimation before comparing, since a preference change otherwise plays out over
 * time. Pages are built without a parent and join the host later, which is the order that these
 * cases are about. Sizes are set explicitly wherever a test depends on wrapping, stacking or pixel
 * positions. The drop-down case also changes an application-wide typing interval and has to put it
 * back.
 */
#include "shared/display/level_bar.h"
#include "shared/display/money_text.h"
#include "shared/display/pickers.h"
#include "shared/pin_pad/pin_pad.h"
#include "shared/profile/photo_button.h"
#include "shared/theme/theme_controller.h"
#include "shared/ui/card.h"
#include "shared/ui/check_box.h"
#include "shared/ui/chips.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/glyph_icon.h"
#include "shared/ui/flow_layout.h"
#include "shared/ui/floating_action_button.h"
#include "shared/ui/button.h"
#include "shared/ui/icon_button.h"
#include "shared/ui/label.h"
#include "shared/ui/list_tile.h"
#include "shared/ui/navigation.h"
#include "shared/ui/reflow_box.h"
#include "shared/ui/segmented_button.h"
#include "shared/ui/switch.h"
#include "shared/ui/text_area.h"
#include "shared/ui/text_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vorlek::ui {
namespace {

TEST(ThemeChange, ReachesTextsBuiltBeforeTheyJoinedTheHost)
{
    QWidget host;
    // Declared after the host, so it is destroyed first, while the widget it is attached to still
    // exists.
    ui::ThemeController controller(ui::Brightness::light);
    controller.attach(&host);
    // Built apart, as pages are, and only then put into the themed window.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *label = new Label(QStringLiteral("Contas"), &ui::TextTheme::bodyLarge, &ui::ColorScheme::onSurfaceVariant);
    layout->addWidget(label);
    // The page has no parent yet, so this change cannot reach the label through the host. The
    // first palette check therefore passes only if the label picks up the dark theme on joining
    // the window.
    controller.setPreference(ui::ThemePreference::dark);
    controller.finishAnimation();
    (new QVBoxLayout(&host))->addWidget(page);
    host.show();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), controller.theme().colors.onSurfaceVariant);

    // Now the label is inside the host, so this covers the other route: a change that arrives
    // while the widget is already on show.
    controller.setPreference(ui::ThemePreference::light);
    controller.finishAnimation();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), controller.theme().colors.onSurfaceVariant);
    // Plain text means that a caption containing markup is shown as typed and not interpreted.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// Controls given a colour of the theme, built apart from the window in the dark theme and then
// shown: each paints the colour of the theme on show, through every later change.
TEST(ThemeChange, ColoursGivenToControlsAreReadFromTheThemeOnShow)
{
    QWidget host;
    ui::ThemeController controller(ui::Brightness::light);
    controller.attach(&host);
    controller.setPreference(ui::ThemePreference::dark);
    controller.finishAnimation();
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *label = new Label(QStringLiteral("Vence amanhã"));
    // The colour is given as a function of the theme, not as a fixed value, so it can be worked
    // out again after a change: FFD866 in the dark theme, 9A6B00 in the light one.
    label->setCustomColor([](const ui::Theme &theme) { return theme.isDark() ? QColor(0xFF, 0xD8, 0x66) : QColor(0x9A, 0x6B, 0x00); });
    // A pointer to member names a field of the theme's colours, not one colour, so the same
    // setting resolves to a different value in each theme.
    auto *money = new MoneyText(-15000, {.color = &ui::FinanceColors::expense});
    auto *balance = new AnimatedMoney(15000);
    balance->setColor(&ui::FinanceColors::onHeader);
    auto *bar = new LevelBar(0.5, &ui::ColorScheme::tertiary);
    auto *card = new Card;
    card->setColor(&ui::ColorScheme::errorContainer);
    // The fixed size makes (40, 30) the middle of the card, away from its edges, when the pixel is
    // sampled below.
    card->setFixedSize(80, 60);
    // A filled dot, solid at its centre.
    constexpr Glyph dot = Glyph{0xe061}.filled();
    auto *icon = new GlyphIcon(dot, 24, &ui::ColorScheme::onSurface);
    // This replaces the onSurface colour passed to the constructor; the pixel check expects error.
    icon->setCustomColor(&ui::ColorScheme::error);
    auto *button = new IconButton(dot);
    button->setIconColor(&ui::FinanceColors::income);
    // The pointers have different types, so the element type must be spelled out: a bare braced
    // list could not deduce a common one.
    for (QWidget *control : std::initializer_list<QWidget *>{label, money, balance, bar, card, icon, button}) {
        layout->addWidget(control);
    }
    (new QVBoxLayout(&host))->addWidget(page);
    host.show();
    // The first value is the preference already set, so that pass checks what the controls took on
    // when shown. The next two passes change the theme in both directions.
    for (const auto preference : {ui::ThemePreference::dark, ui::ThemePreference::light, ui::ThemePreference::dark}) {
        controller.setPreference(preference);
        controller.finishAnimation();
        const ui::Theme &theme = controller.theme();
        EXPECT_EQ(label->palette().color(QPalette::WindowText), theme.isDark() ? QColor(0xFF, 0xD8, 0x66) : QColor(0x9A, 0x6B, 0x00));
        EXPECT_EQ(money->shownColor(), theme.finance.expense);
        EXPECT_EQ(balance->shownColor(), theme.finance.onHeader);
        EXPECT_EQ(bar->shownColor(), theme.colors.tertiary);
        // Grabbing renders the widget into an image, so this and the next two checks test what is
        // really painted and not a stored colour. The sampled points are the centres of the 80 by
        // 60 card and the 24 pixel icon, and a point inside the button's dot.
        EXPECT_EQ(card->grab().toImage().pixelColor(40, 30), theme.colors.errorContainer);
        EXPECT_EQ(icon->grab().toImage().pixelColor(12, 12), theme.colors.error);
        EXPECT_EQ(button->grab().toImage().pixelColor(20, 20), theme.finance.income);
    }
}

TEST(ElidedLabel, WrapsALongPathOverTwoLinesAtMostAndNeverWidensItsRow)
{
    Label label(QStringLiteral("/media/ana/PENDRIVE/Documentos/Finanças da família/Backups automáticos"));
    // The second argument is the cap on lines: text that needs more is cut at the end of line two.
    label.setElided(true, 2);
    const int line = label.fontMetrics().lineSpacing();
    // The call goes through QWidget's declaration but still dispatches to the label's own version.
    // A minimum width of 0 lets a row shrink the label instead of being pushed wider by a long
    // path.
    EXPECT_EQ(static_cast<const QWidget &>(label).minimumSizeHint().width(), 0);
    EXPECT_EQ(label.heightForWidth(80), 2 * line) << "cut after the second line";
    EXPECT_EQ(label.heightForWidth(4000), line);
    // The height follows the text as well as the width: at the same 80 pixels a short path takes
    // one line, not the full allowance of two.
    label.setText(QStringLiteral("/dados"));
    EXPECT_EQ(label.heightForWidth(80), line);
}

TEST(NavigationBar, ArrowsMoveTheFocusMarkAndEnterActivates)
{
    NavigationBar bar;
    bar.setDestinations({{.label = QStringLiteral("Início")}, {.label = QStringLiteral("Lançamentos")},
                         {.label = QStringLiteral("Novo"), .raised = true}});
    bar.resize(300, 72);
    bar.setSelectedIndex(0);
    QSignalSpy activated(&bar, &NavigationBase::activated);
    // Three presses over three destinations must leave the mark on index 2, the last one; wrapping
    // round from index 0 would bring it back to 0. The arrows only move the mark, so the first
    // activation recorded is the one from Return.
    QTest::keyClick(&bar, Qt::Key_Right);
    QTest::keyClick(&bar, Qt::Key_Right);
    QTest::keyClick(&bar, Qt::Key_Right);
    QTest::keyClick(&bar, Qt::Key_Return);
    // The click point comes from the bar's own geometry, so the test does not depend on how the
    // width is shared out. A click activates directly, wherever the focus mark is.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.destinationRect(1).center());
    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 2);
    EXPECT_EQ(activated.at(1).at(0).toInt(), 1);
    // Index 7 is outside the three destinations, and the result is -1, no selection, not the
    // nearest valid entry.
    bar.setSelectedIndex(7);
    EXPECT_EQ(bar.selectedIndex(), -1);
}

TEST(KitButtons, ActOnEnterAndSpaceAlike)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    // The buttons start without a parent; adding them to the column hands them to the window,
    // which deletes them at the end of the test.
    const QList<QAbstractButton *> buttons{
        new Button(QStringLiteral("Salvar")),
        new IconButton(glyphs::add, QStringLiteral("Adicionar")),
        new FloatingActionButton(glyphs::add, QStringLiteral("Novo lançamento")),
        new ActionChip(QStringLiteral("Outra data"), glyphs::calendarToday),
        new ChoiceChip(QStringLiteral("Hoje")),
        new CheckBox,
        new Switch,
        new ColorSwatch(0xFF1E88E5, 36),
        new PinKey(QStringLiteral("7")),
        new PhotoButton(64),
    };
    for (QAbstractButton *button : buttons) {
        column->addWidget(button);
    }
    window.show();
    for (QAbstractButton *button : buttons) {
        const char *kind = button->metaObject()->className();
        // A new spy per button starts from zero, and the counts of 1, 2 and 3 below add up over
        // the three keys.
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(clicked.size(), 1) << kind << ": Enter";
        // The keypad's key has its own code, Key_Enter as against Key_Return, so handling one does
        // not cover the other.
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(clicked.size(), 2) << kind << ": the keypad's Enter";
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(clicked.size(), 3) << kind << ": Space";
        // A held Enter clicks once, as a held Space does.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        // The last constructor argument marks the press as an auto-repeat. It is delivered at once
        // with no release after it, and the count has to stay at 3.
        QCoreApplication::sendEvent(button, &held);
        EXPECT_EQ(clicked.size(), 3) << kind << ": a held Enter";
    }
}

TEST(DropDown, TypedLettersChooseTheNextItemStartingWithThem)
{
    // Letters typed within this interval are one search, as in Qt's combo box.
    const int interval = QApplication::keyboardInputInterval();
    // This setting belongs to the whole application. The old value is put back on the last line,
    // which is reached even when a check fails because EXPECT macros do not leave the function; an
    // ASSERT in between could skip it.
    QApplication::setKeyboardInputInterval(150);
    // Waits 50 ms beyond the interval, 200 ms here, so that the next letter starts a new search
    // instead of extending the last one.
    const auto pause = [] { QTest::qWait(QApplication::keyboardInputInterval() + 50); };
    DropDown field(QStringLiteral("Categoria"));
    field.setItems({{QStringLiteral("Alimentação")}, {QStringLiteral("Aluguel")}, {QStringLiteral("Casa")},
                    {QStringLiteral("Contas")}, {QStringLiteral("Lazer")}});
    QSignalSpy activated(&field, &DropDown::activated);

    QTest::keyClicks(&field, QStringLiteral("alu"));
    EXPECT_EQ(field.currentIndex(), 1) << "\"al\" keeps Alimentação, \"alu\" moves on";
    pause();
    // Three C presses without a pause step through the items with that letter: Casa at 2, Contas
    // at 3, then back to 2. Read as one prefix, "cc" would match nothing.
    QTest::keyClick(&field, Qt::Key_C);
    EXPECT_EQ(field.currentIndex(), 2);
    QTest::keyClick(&field, Qt::Key_C);
    EXPECT_EQ(field.currentIndex(), 3) << "the same letter again goes to the next item with it";
    QTest::keyClick(&field, Qt::Key_C);
    EXPECT_EQ(field.currentIndex(), 2) << "and round";
    pause();
    QTest::keyClick(&field, Qt::Key_X);
    QTest::keyClick(&field, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(field.currentIndex(), 2) << "no item starts with x; a command key is no search";
    // Ends the search that X began; otherwise "LA" would be added to it and find nothing.
    pause();
    QTest::keyClicks(&field, QStringLiteral("LA"));
    EXPECT_EQ(field.currentIndex(), 4) << "the case does not matter";

    QList<int> chosen;
    for (const QList<QVariant> &signal : activated) {
        chosen.append(signal.at(0).toInt());
    }
    // The signals trace the moves: A gives 0, the U of "alu" gives 1, the three Cs give 2, 3 and
    // 2, and L gives 4. Letters that leave the choice where it was, such as the L of "alu" and the
    // A of "LA", add no entry, and neither do X and Ctrl+L.
    EXPECT_EQ(chosen, (QList<int>{0, 1, 2, 3, 2, 4}));
    // Typing changes the choice without opening the menu.
    EXPECT_EQ(field.menu(), nullptr);
    QApplication::setKeyboardInputInterval(interval);
}

TEST(NavigationRail, ExtendsFromTwelveHundredPixels)
{
    // The limit is inclusive: 1199 stays compact and 1200 extends.
    EXPECT_FALSE(isExtendedRailWidth(1199));
    EXPECT_TRUE(isExtendedRailWidth(1200));
    NavigationRail rail;
    rail.setExtended(true);
    EXPECT_GE(rail.width(), 232);
}

TEST(SegmentedButton, KeepsExactlyOneChoice)
{
    SegmentedButton segments({{QStringLiteral("Sistema")}, {QStringLiteral("Claro")}, {QStringLiteral("Escuro")}});
    segments.resize(300, 40);
    QSignalSpy changed(&segments, &SegmentedButton::selectionChanged);
    // Of these four inputs only two change the choice. The first click picks 2, the second finds
    // it already picked, Right has nowhere to go from the last segment, and Left moves to 1. Hence
    // two signals, and no click that clears the choice.
    QTest::mouseClick(&segments, Qt::LeftButton, {}, segments.segmentRect(2).center());
    QTest::mouseClick(&segments, Qt::LeftButton, {}, segments.segmentRect(2).center());
    QTest::keyClick(&segments, Qt::Key_Right);
    QTest::keyClick(&segments, Qt::Key_Left);
    EXPECT_EQ(segments.selected(), 1);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
}

TEST(SwitchTile, TheWholeRowFlipsTheSwitch)
{
    SwitchTile tile(QStringLiteral("Já pago"), QStringLiteral("Efetivado: altera o saldo."));
    tile.resize(360, 72);
    QSignalSpy toggled(&tile, &SwitchTile::toggled);
    // The key goes to the row and not to the switch inside it, yet the switch has to flip and
    // report once.
    QTest::keyClick(tile.tile(), Qt::Key_Space);
    EXPECT_TRUE(tile.isChecked());
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    // Setting the state from code emits nothing, so the count stays at the one change the user
    // made.
    tile.setChecked(false);
    EXPECT_EQ(toggled.size(), 1);
}

TEST(TextFields, KeepTheirLimitAndShowTheErrorLine)
{
    TextField field(QStringLiteral("Descrição"));
    field.setMaxLength(5);
    // Keys beyond the limit are dropped as they are typed, so five of the seven letters remain.
    QTest::keyClicks(field.lineEdit(), QStringLiteral("Mercado"));
    EXPECT_EQ(field.text(), QStringLiteral("Merca"));
    field.setErrorText(QStringLiteral("Informe o nome."));
    EXPECT_TRUE(field.hasError());
    // An empty text is how the error is cleared; there is no separate call for it here.
    field.setErrorText({});
    EXPECT_FALSE(field.hasError());

    TextArea notes(QStringLiteral("Observação"));
    notes.setMaxLength(10, true);
    // The limit also holds for text set from code: the first ten characters stay, the space
    // included, and the cursor ends up behind the last of them.
    notes.setText(QStringLiteral("uma observação longa demais"));
    EXPECT_EQ(notes.text(), QStringLiteral("uma observ"));
    EXPECT_EQ(notes.editor()->textCursor().position(), 10);
}

TEST(FlowLayout, WrapsWhenTheWidthRunsOut)
{
    QWidget box;
    auto *flow = new FlowLayout(&box, 10, 10);
    QList<QWidget *> items;
    for (int i = 0; i < 3; ++i) {
        auto *item = new QWidget;
        item->setFixedSize(40, 40);
        flow->addWidget(item);
        items.append(item);
    }
    // Three items of 40 and two gaps of 10 make exactly 140, which still fits on one row. At 100
    // only two fit (90), so the third starts a second row and the height is 40 + 10 + 40 = 90.
    EXPECT_EQ(flow->heightForWidth(140), 40);
    EXPECT_EQ(flow->heightForWidth(100), 90);
    // Geometry is applied directly, without showing the box. The second item lands at x = 40 + 10
    // and the third at y = 40 + 10.
    flow->setGeometry(QRect(0, 0, 100, 90));
    EXPECT_EQ(items[1]->geometry().topLeft(), QPoint(50, 0));
    EXPECT_EQ(items[2]->geometry().topLeft(), QPoint(0, 50));
}

TEST(ReflowBox, PutsTheButtonUnderTheAmountOnANarrowRowAndBesideItOnAWideOne)
{
    ListTile tile(QStringLiteral("Fatura Roxinho"), QStringLiteral("Vencida · vence 10/01/2025"));
    auto *end = new ReflowBox;
    auto *amount = new Label(QStringLiteral("-R$ 355,91"), &ui::TextTheme::titleSmall);
    auto *pay = new Button(QStringLiteral("Pagar"), Button::Variant::tonal);
    end->addWidget(amount);
    end->addWidget(pay);
    tile.setTrailing(end);
    tile.show();
    // The box follows the tile's width, then the tile lays it out in its new shape.
    const auto layOut = [&tile](int width) {
        tile.resize(width, 120);
        // Layout requests are posted, not run at once; delivering them here lets the geometry be
        // read right after the lambda returns.
        QCoreApplication::sendPostedEvents();
    };

    layOut(354);
    EXPECT_TRUE(end->isStacked());
    EXPECT_GE(pay->y(), amount->geometry().bottom());
    EXPECT_EQ(pay->geometry().right(), amount->geometry().right());
    const QFontMetrics titleMetrics(tile.titleLabel()->font());
    // Stacking is there to leave room for the title, so the title label must be at least as wide
    // as its text in its own font.
    EXPECT_GE(tile.titleLabel()->width(), titleMetrics.horizontalAdvance(tile.title()));

    layOut(540);
    EXPECT_FALSE(end->isStacked());
    EXPECT_GT(pay->x(), amount->geometry().right());

    // Going back to the first width shows that the shape follows the current width and does not
    // stick once it has changed.
    layOut(354);
    EXPECT_TRUE(end->isStacked());
}

}  // namespace
}  // namespace vorlek::ui
