/*
 * Covers the list that holds all its rows: the model that turns a new list into edits by id, the
 * view's selection, scrolling and activation, and the binding that carries an asynchronous value
 * into the model. Tests pass whole lists to setRows() and then look at what outlived the change.
 * Row ids are what ties old and new together, so a record is followed by its id even when its
 * title or place changes. The view tests need a window on screen, since clicks and scroll ranges
 * depend on real geometry.
 */
#include "app/providers/async_value.h"
#include "core/errors.h"
#include "shared/display/list_binding.h"
#include "shared/display/row_list_model.h"
#include "shared/display/row_list_view.h"
#include "shared/ui/guarded_flow.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

namespace vorlek::ui {
namespace {

// Without a title the id is used, so tests about identity need not give one; without cents the row
// has no amount.
ListRow tile(const QString &id, const QString &title = {}, std::optional<qint64> cents = {})
{
    ListRow row;
    row.id = id;
    row.title = title.isEmpty() ? id : title;
    row.amountCents = cents;
    return row;
}

// Numbers start at 0, so an id's number is also its position: "r120" is row 120.
ListRows tiles(int count)
{
    ListRows rows;
    for (int i = 0; i < count; ++i) {
        rows.append(tile(QStringLiteral("r%1").arg(i)));
    }
    return rows;
}

QStringList idsOf(const QAbstractItemModel &model)
{
    QStringList ids;
    for (int i = 0; i < model.rowCount(); ++i) {
        ids.append(model.index(i, 0).data(RowListModel::IdRole).toString());
    }
    return ids;
}

TEST(RowListModel, AppliesRandomEditsByIdWithoutResetAndKeepsPersistentRows)
{
    // Removals, insertions, changes and new orders mixed: the model ends equal to the new list
    // and every persistent index (a selection) still names its row.
    QRandomGenerator random(7);
    for (int round = 0; round < 200; ++round) {
        RowListModel model;
        // The upper bound is exclusive, giving 0 to 29 rows; the empty list is among the cases.
        ListRows before = tiles(static_cast<int>(random.bounded(0, 30)));
        model.setRows(before);
        // One persistent index per row, in the order of the first list, so that held.at(i) belongs
        // to before.at(i) in the checks below.
        QList<QPersistentModelIndex> held;
        for (int i = 0; i < model.rowCount(); ++i) {
            held.append(model.index(i, 0));
        }
        ListRows next;
        for (const ListRow &row : before) {
            // Drops about one row in four, and gives about a third of the kept ones a new title
            // under the same id, which must count as a change and not as a new row.
            if (random.bounded(4) != 0) {
                next.append(random.bounded(3) == 0 ? tile(row.id, row.title + QStringLiteral("*")) : row);
            }
        }
        for (int extra = static_cast<int>(random.bounded(0, 6)); extra > 0; --extra) {
            // The bound is one more than the size because it is exclusive; this way a new row can
            // also land at the very end. The "n" ids cannot clash with the "r" ids of the first
            // list.
            next.insert(random.bounded(static_cast<int>(next.size()) + 1),
                        tile(QStringLiteral("n%1-%2").arg(round).arg(extra)));
        }
        // Swapping the two ends forces moves across the whole list, which removals and insertions
        // alone would not produce.
        if (random.bounded(3) == 0 && next.size() > 1) {
            std::swap(next[0], next[next.size() - 1]);
        }
        // Attached after the first setRows(), so it counts only what the second one emits.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setRows(next);
        ASSERT_EQ(model.rows(), next) << "round " << round;
        EXPECT_EQ(resets.size(), 0);
        for (int i = 0; i < held.size(); ++i) {
            const QString id = before.at(i).id;
            const bool kept = std::any_of(next.cbegin(), next.cend(), [&id](const ListRow &r) { return r.id == id; });
            // An index must stay valid exactly when its id is still in the list: a removed row
            // loses it, a moved or renamed row does not.
            EXPECT_EQ(held.at(i).isValid(), kept) << "round " << round << " id " << id.toStdString();
            if (kept && held.at(i).isValid()) {
                EXPECT_EQ(held.at(i).data(RowListModel::IdRole).toString(), id);
            }
        }
    }
}

TEST(RowListModel, RepeatedIdKeepsItsFirstRow)
{
    RowListModel model;
    // The third row repeats the id of the first and is left out, so an id always points to a
    // single row.
    model.setRows({tile(QStringLiteral("a"), QStringLiteral("first")), tile(QStringLiteral("b")),
                   tile(QStringLiteral("a"), QStringLiteral("second"))});
    EXPECT_EQ(idsOf(model), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(model.rows().first().title, QStringLiteral("first"));
}

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.setModel(&model);
        view.resize(400, 320);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Gives viewport coordinates, which is why the clicks are sent to the viewport and not to the
    // view itself.
    QPoint centreOf(const QString &id) const
    {
        return view.visualRect(model.index(model.rowOf(id), 0)).center();
    }

    RowListModel model;
    RowListView view;
};

TEST_F(ListViewTest, UpdateByIdKeepsSelectionAndScroll)
{
    ListRows rows = tiles(200);
    model.setRows(rows);
    ASSERT_TRUE(view.selectId(QStringLiteral("r120")));
    // The view is 320 pixels high, about five rows of 64, so rows 110 onwards are on show and the
    // selected row 120 lies just below them. Restoring the selection must not scroll it into view.
    view.verticalScrollBar()->setValue(64 * 110);
    const int scrolled = view.verticalScrollBar()->value();

    // A row far below the screen goes, one changes, the selected one is renamed, one is added
    // at the end: nothing on screen moves and the selection stays on its record.
    rows.removeAt(190);
    rows[118].title = QStringLiteral("Mercado");
    rows[120].title = QStringLiteral("Aluguel");
    rows.append(tile(QStringLiteral("new")));
    model.setRows(rows);
    QCoreApplication::processEvents();

    EXPECT_EQ(view.currentId(), QStringLiteral("r120"));
    // Checks the selection besides the current row, since an item view keeps the two separately.
    ASSERT_EQ(view.selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(view.selectionModel()->selectedIndexes().first().data(Qt::DisplayRole).toString(),
              QStringLiteral("Aluguel"));
    EXPECT_EQ(view.verticalScrollBar()->value(), scrolled);

    // A new order carries the selection along.
    std::reverse(rows.begin(), rows.end());
    model.setRows(rows);
    EXPECT_EQ(view.currentId(), QStringLiteral("r120"));
}

TEST_F(ListViewTest, ClickEnterAndDoubleClickActivateOnceAndHeadingsNever)
{
    model.setRows({ListRow::headingRow(QStringLiteral("day:1"), QStringLiteral("Hoje")), tile(QStringLiteral("a")),
                   tile(QStringLiteral("b"))});
    QSignalSpy activated(&view, &RowListView::rowActivated);

    // A heading takes no part in clicking: it neither emits the signal nor becomes selected.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centreOf(QStringLiteral("day:1")));
    EXPECT_EQ(activated.size(), 0);
    EXPECT_TRUE(view.selectionModel()->selectedIndexes().isEmpty());

    // Far right of the row still belongs to it: rows take the whole width.
    QPoint right = centreOf(QStringLiteral("a"));
    right.setX(view.viewport()->width() - 4);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, right);
    ASSERT_EQ(activated.size(), 1);
    // Taking the signal out empties the spy, so the next count starts from zero again.
    EXPECT_EQ(activated.takeFirst().at(0).toString(), QStringLiteral("a"));

    // What a window delivers for a double click: press, release, press, double click, release.
    const QPoint b = centreOf(QStringLiteral("b"));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, b);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, b);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, b);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, b);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, b);
    // Two presses and a double click have to add up to one activation; otherwise a double click
    // would open the same record twice.
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.takeFirst().at(0).toString(), QStringLiteral("b"));

    // The key goes to the current row, so the view gets the focus and "b" is selected first.
    view.setFocus();
    view.selectId(QStringLiteral("b"));
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.first().at(0).toString(), QStringLiteral("b"));
}

TEST_F(ListViewTest, EndRoomLetsTheLastRowScrollClearOfTheFloatingButton)
{
    model.setRows(tiles(20));
    QCoreApplication::processEvents();
    const int plain = view.verticalScrollBar()->maximum();
    // Twenty rows already overflow the view, so all 88 pixels appear as extra scroll. In a list
    // that fits, part of the room would be taken up by the free space.
    view.setEndRoom(88);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), plain + 88);
}

// Counts layout passes, so a test can tell a layout that settles from one that goes on.
class CountingListView final : public RowListView {
public:
    int passes = 0;

protected:
    void updateGeometries() override
    {
        // Counted before the base class runs, so a pass set off from inside another is counted as
        // well.
        ++passes;
        RowListView::updateGeometries();
    }
};

TEST(RowListViewLayout, SettlesAtEveryContentHeightAroundTheViewport)
{
    // Rows added one by one carry the content from empty to well past the viewport, through
    // the band where only the end room needs the scroll bar.
    constexpr int rowHeight = 24;
    constexpr int endRoom = 96;
    RowListModel model;
    CountingListView view;
    view.setRowHeight(rowHeight);
    view.setModel(&model);
    view.resize(400, 320);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Added to the scroll range after the last row; it is also what makes a scroll bar needed
    // before the rows alone fill the view.
    view.setEndRoom(endRoom);
    for (int count = 0; count <= 20; ++count) {
        SCOPED_TRACE(count);
        model.setRows(tiles(count));
        // Twenty turns give the layout time to settle, and the ten that follow must add no pass. A
        // bar that showed and hid itself by turns, each change asking for a new layout, would keep
        // the count rising.
        for (int turn = 0; turn < 20; ++turn) {
            QCoreApplication::processEvents();
        }
        const int settled = view.passes;
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(view.passes, settled) << "the layout keeps running";
        // For a viewport of 320 pixels, 9 rows need 216 + 96 = 312 and no scrolling, while 10 rows
        // need 336 and give a maximum of 16. The rows alone would overflow only from 14 on, at
        // 336.
        const int expected = std::max(0, count * rowHeight + endRoom - view.viewport()->height());
        EXPECT_EQ(view.verticalScrollBar()->maximum(), expected);
        EXPECT_EQ(view.verticalScrollBar()->isVisible(), expected > 0);
    }
}

using Accounts = QList<QString>;
using AsyncAccounts = app::AsyncValue<Accounts>;

// The conversion given to bindList(); the name serves as both id and title.
ListRows accountRows(const Accounts &names)
{
    ListRows rows;
    for (const QString &name : names) {
        rows.append(tile(name));
    }
    return rows;
}

TEST(ListBinding, CarriesStatusRowsAndAUserTextOfTheError)
{
    const Accounts one{QStringLiteral("Carteira")};
    // Being generic, it stores the error under its own type, so code that rethrows it can still
    // tell a StateError from a library exception.
    const auto failure = [](auto error) { return std::make_exception_ptr(error); };
    struct Case {
        const char *name;
        AsyncAccounts value;
        ListStatus status;
        int rows;
        QString error;
    };
    // Two cases carry an earlier list. While reloading, that list counts as ready, so the screen
    // does not fall back to a loading state; after an error its row stays, but the status is
    // error.
    const Case cases[] = {
        {"first load", AsyncAccounts::loading(), ListStatus::loading, 0, {}},
        {"reload keeps the list", AsyncAccounts::loading(one), ListStatus::ready, 1, {}},
        {"data", AsyncAccounts::data(one), ListStatus::ready, 1, {}},
        {"state error as it stands", AsyncAccounts::error(failure(StateError(QStringLiteral("O banco está bloqueado.")))),
         ListStatus::error, 0, QStringLiteral("O banco está bloqueado.")},
        {"library error becomes the generic line", AsyncAccounts::error(failure(std::runtime_error("no such table")), one),
         ListStatus::error, 1, genericFailureMessage()},
    };
    for (const Case &c : cases) {
        // A new model for each case, so rows or an error text from the previous one cannot make a
        // check pass.
        RowListModel model;
        bindList(model, c.value, accountRows);
        EXPECT_EQ(model.status(), c.status) << c.name;
        EXPECT_EQ(model.rowCount(), c.rows) << c.name;
        // The message of a StateError is shown word for word, while "no such table" from another
        // exception must not reach the user and gives way to the generic line.
        EXPECT_EQ(model.errorText(), c.error) << c.name;
    }
}

}  // namespace
}  // namespace vorlek::ui
