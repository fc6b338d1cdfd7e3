/*
 * Lays out the application shell at chosen window sizes and checks where its navigation, messages
 * and focus end up. Narrow windows use a bottom bar and wide ones a side rail, which is compact at
 * 1000 pixels and extended at 1280. A small fixture applies modules, location and size before
 * showing the shell and then runs pending events, so that geometry is settled when a test reads
 * it. The focus test builds its own window instead, because focus needs an active one. The last
 * test opens a drop-down menu and checks its list, colours and keys.
 */
#include "support/app_routes.h"
#include "app/shell/app_shell.h"
#include "shared/brand/vorlek_mark.h"
#include "shared/ui/drop_down.h"
#include "shared/ui/navigation.h"
#include "shared/ui/snack_bar.h"
#include "shared/ui/theme_access.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vorlek::app {
namespace {


// The rail tests count ten destinations and use fixed indices such as 8 and 9, both with every
// module switched on.
constexpr ShellModules everyModule{.planning = true, .bills = true, .cards = true};

// The shell member is constructed before the constructor's body runs, so the body can set it up at
// once.
struct ShownShell {
    explicit ShownShell(QSize size, const QString &location = QStringLiteral("/home"))
    {
        shell.setModules(everyModule);
        shell.setLocation(location);
        shell.resize(size);
        shell.show();
        // Runs the pending show and layout events; without this a test could read geometry from
        // before the layout.
        QCoreApplication::processEvents();
    }
    AppShell shell{test::appNavigation()};
};

// Two opposite corners are enough for upright rectangles. The edges count as inside, so a row
// flush with the area still fits.
bool fullyInside(const QRect &row, const QRect &area)
{
    return area.contains(row.topLeft()) && area.contains(row.bottomRight());
}

TEST(ShellRail, EveryDestinationFitsAWindowOf720Pixels)
{
    ShownShell wide(QSize(1280, 720));
    ui::NavigationRail *rail = wide.shell.rail();
    ASSERT_TRUE(wide.shell.isWideLayout());
    // An ASSERT, because the loop below asks for the rectangles of indices 0 to 9 and makes no
    // sense with fewer.
    ASSERT_EQ(rail->destinations().size(), 10u);
    EXPECT_EQ(rail->destinations().back().label, QStringLiteral("Configurações"));
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(fullyInside(rail->destinationRect(i), rail->destinationArea())) << i;
    }
    // The brand block keeps 16 pixels above the mark.
    EXPECT_EQ(wide.shell.brandMark()->mapTo(rail, QPoint(0, 0)).y(), 16);
}

TEST(ShellRail, DestinationsThatDoNotFitScrollIntoReach)
{
    ShownShell low(QSize(1000, 600), QStringLiteral("/settings"));
    ui::NavigationRail *rail = low.shell.rail();
    const int settings = 9;
    const int backup = 8;
    ASSERT_EQ(rail->selectedIndex(), settings);
    // The selected destination is scrolled into view, below the header, not under it.
    EXPECT_TRUE(fullyInside(rail->destinationRect(settings), rail->destinationArea()));
    EXPECT_GT(rail->scrollOffset(), 0);

    // Selecting the first destination scrolls back to the top. Backup must then be out of view, or
    // the wheel events below would have nothing to prove.
    low.shell.setLocation(QStringLiteral("/home"));
    EXPECT_TRUE(fullyInside(rail->destinationRect(0), rail->destinationArea()));
    EXPECT_FALSE(fullyInside(rail->destinationRect(backup), rail->destinationArea()));
    const QPoint over = rail->destinationArea().center();
    // A wheel notch is 120 units and a negative y scrolls down, so this is two notches. The next
    // event adds ten more to run into the end of the list.
    QWheelEvent down(over, rail->mapToGlobal(over), {}, QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(rail, &down);
    QWheelEvent further(over, rail->mapToGlobal(over), {}, QPoint(0, -1200), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(rail, &further);
    EXPECT_TRUE(fullyInside(rail->destinationRect(backup), rail->destinationArea()));
    EXPECT_TRUE(fullyInside(rail->destinationRect(settings), rail->destinationArea()));
    // The end of the list stops the scroll: no empty rows past "Configurações".
    EXPECT_LE(rail->destinationRect(settings).bottom(), rail->height() - 1);
    // Together with the line above, this leaves between 0 and 16 free pixels under the last row.
    EXPECT_GE(rail->destinationRect(settings).bottom(), rail->height() - 17);
}

TEST(ShellRail, TheCompactRailCentresTheBrandAndTheButton)
{
    ShownShell compact(QSize(1000, 720));
    ui::NavigationRail *rail = compact.shell.rail();
    ASSERT_FALSE(compact.shell.isRailExtended());
    const QWidget *mark = compact.shell.brandMark();
    const int markCentre = mark->mapTo(rail, QPoint(0, 0)).x() + mark->width() / 2;
    // One pixel of slack covers the halves lost when odd widths are divided as integers.
    EXPECT_NEAR(markCentre, rail->width() / 2, 1);

    ShownShell extended(QSize(1280, 720));
    EXPECT_EQ(extended.shell.brandMark()->mapTo(extended.shell.rail(), QPoint(0, 0)).x(), 12 + 4);
}

TEST(ShellBar, TheRaisedNewEntryCircleStandsClearOfItsLabel)
{
    ShownShell narrow(QSize(400, 800));
    ui::NavigationBar *bar = narrow.shell.bar();
    ASSERT_FALSE(narrow.shell.isWideLayout());
    // The checks below use index 2, so it must really be the raised destination.
    ASSERT_TRUE(bar->destinations()[2].raised);
    EXPECT_GE(bar->labelRect(2).top() - bar->iconRect(2).bottom(), 4);
    // The circle may rise above its neighbours but has to stay within the bar, where it can be
    // painted.
    EXPECT_GE(bar->iconRect(2).top(), 0);
    EXPECT_LE(bar->labelRect(2).bottom(), bar->height());
}

TEST(ShellFocus, ARouteChangePutsTheFocusOnThePagesFirstField)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *shell = new AppShell(test::appNavigation());
    layout->addWidget(shell);
    window.resize(400, 800);
    window.show();
    QApplication::setActiveWindow(&window);
    // Qt reports a focus widget only for the active window, so the rest of the test has no meaning
    // until activation has happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    auto *page = new QWidget;
    auto *rows = new QVBoxLayout(page);
    auto *back = new QPushButton(QStringLiteral("Voltar"));
    auto *name = new QLineEdit;
    rows->addWidget(back);
    rows->addWidget(name);
    // The page goes in before the location changes, so the route change finds the new page's
    // controls in place.
    shell->setContent(page);
    shell->setLocation(QStringLiteral("/accounts/new"));
    QTest::qWait(20);
    // The button comes first in the page, yet the text field gets the focus: a field is preferred
    // over an earlier control.
    EXPECT_EQ(QApplication::focusWidget(), name);

    // A page with nothing to type in: its first control; with no control, the navigation.
    auto *list = new QWidget;
    auto *only = new QPushButton(QStringLiteral("Nova conta"), list);
    shell->setContent(list);
    shell->setLocation(QStringLiteral("/accounts"));
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), only);

    shell->setContent(new QWidget);
    shell->setLocation(QStringLiteral("/reports"));
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), shell->bar());
}

TEST(SnackBar, StaysAboveTheBottomBarOfANarrowWindow)
{
    ShownShell narrow(QSize(400, 800));
    ui::showMessage(&narrow.shell, QStringLiteral("Lançamento salvo"));
    const ui::SnackBarHost *message = ui::SnackBarHost::of(&narrow.shell);
    ASSERT_TRUE(message->isShowing());
    const int barTop = narrow.shell.bar()->mapTo(&narrow.shell, QPoint(0, 0)).y();
    // QRect::bottom is the last row inside the rectangle, so barTop - 1 means touching the bar
    // without overlapping it.
    EXPECT_LE(message->geometry().bottom(), barTop - 1);

    // Wide windows have no bar: the message sits at the bottom edge.
    narrow.shell.resize(1280, 720);
    QCoreApplication::processEvents();
    ui::showMessage(&narrow.shell, QStringLiteral("Lançamento salvo"));
    // The same host object serves the second message and has to follow the new window size: its
    // bottom must lie below y = 680.
    EXPECT_GT(message->geometry().bottom(), 720 - 40);
}

TEST(DropDownMenu, IsAThemedListWithoutCheckBoxes)
{
    ui::DropDown type(QStringLiteral("Tipo"));
    type.setItems({{QStringLiteral("Corrente"), 1}, {QStringLiteral("Poupança"), 2}, {QStringLiteral("Carteira"), 3}});
    // Opening on the middle item gives the list a row to highlight and leaves one below it for the
    // Down key.
    type.setCurrentIndex(1);
    type.resize(300, 56);
    type.show();
    QSignalSpy activated(&type, &ui::DropDown::activated);
    type.showMenu();
    ui::DropDownPopup *menu = type.menu();
    ASSERT_NE(menu, nullptr);
    QListView *list = menu->list();
    ASSERT_EQ(list->model()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        // A view draws a check box when this role holds a value, so it must be absent, not merely
        // unchecked.
        EXPECT_FALSE(index.data(Qt::CheckStateRole).isValid());
        EXPECT_FALSE(index.flags().testFlag(Qt::ItemIsUserCheckable));
    }
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_GE(menu->width(), type.width());

    // The current choice is painted on the theme's container colour, not the platform's blue.
    const QRect current = list->visualRect(list->model()->index(1, 0));
    const QImage rows = list->viewport()->grab().toImage();
    // Sampled near the right edge and just under the top of the row, away from the start of the
    // text. The tolerance of 24 per channel allows for a tint over the container colour.
    const QColor painted = rows.pixelColor(current.right() - 4, current.top() + 2);
    const QColor container = ui::themeOf(&type).colors.secondaryContainer;
    EXPECT_NEAR(painted.red(), container.red(), 24);
    EXPECT_NEAR(painted.green(), container.green(), 24);
    EXPECT_NEAR(painted.blue(), container.blue(), 24);

    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(activated.size(), 1);
    // The second argument of the signal is the item's own value, not its row: Down moves from row
    // 1 to row 2, whose value is 3.
    EXPECT_EQ(activated.at(0).at(1).toInt(), 3);
    // Gives the event loop time to finish closing the menu before the pointer is checked.
    QTest::qWait(10);
    EXPECT_EQ(type.menu(), nullptr);

    type.showMenu();
    // Escape closes the menu without choosing: no further signal, and the index stays at 2 from
    // the earlier choice.
    QTest::keyClick(type.menu()->list(), Qt::Key_Escape);
    QTest::qWait(10);
    EXPECT_EQ(type.menu(), nullptr);
    EXPECT_EQ(activated.size(), 1);
    EXPECT_EQ(type.currentIndex(), 2);
}

}  // namespace
}  // namespace vorlek::app
