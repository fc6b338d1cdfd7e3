/*
 * Drives the list view through a model that builds rows on demand from a source, and checks that
 * few rows get built and that selection and scroll survive a change of source. A new source is
 * compared with the one on show by changeBetween(), and the result goes to show() along with it,
 * telling the model whether to keep, splice or reset. The rows are numbered so that positions are
 * easy to follow: after range(1, n), position p holds id "r<p+1>".
 */
#include "shared/display/lazy_row_model.h"
#include "shared/display/row_list_model.h"
#include "shared/display/row_list_view.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include <atomic>

namespace vorlek::ui {
namespace {

// Rows "r<n>" from a list of numbers, with a heading every tenth, counting the rows it builds.
class NumberedRows final : public RowSource {
public:
    explicit NumberedRows(QList<int> numbers, QString title = QStringLiteral("row")) : _numbers(std::move(numbers)), _title(std::move(title)) {}

    int size() const override { return static_cast<int>(_numbers.size()); }
    QString id(int position) const override { return QStringLiteral("r%1").arg(_numbers.at(position)); }
    bool isHeading(int position) const override { return _numbers.at(position) % 10 == 0; }
    ListRow row(int position) const override
    {
        // Counted even though the method is const, since the model and the tests hold sources as
        // pointers to const; hence the mutable counter.
        ++built;
        if (isHeading(position)) {
            return ListRow::headingRow(id(position), QStringLiteral("dia %1").arg(_numbers.at(position)));
        }
        ListRow row;
        row.id = id(position);
        row.title = QStringLiteral("%1 %2").arg(_title).arg(_numbers.at(position));
        row.amountCents = _numbers.at(position);
        return row;
    }

    mutable std::atomic<int> built = 0;

private:
    QList<int> _numbers;
    QString _title;
};

QList<int> range(int first, int count)
{
    QList<int> numbers;
    for (int n = first; n < first + count; ++n) {
        numbers.append(n);
    }
    return numbers;
}

class LazyListTest : public ::testing::Test {
protected:
    // Waits for the window to be exposed, because the counts of built rows mean something only
    // when the view really paints.
    void SetUp() override
    {
        view.setModel(&model);
        view.resize(400, 640);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // The change is worked out against the source still on show, so it has to be computed before
    // show() replaces it. The new source is returned for tests that read its counter.
    std::shared_ptr<const NumberedRows> showNumbers(QList<int> numbers, QString title = QStringLiteral("row"))
    {
        auto next = std::make_shared<const NumberedRows>(std::move(numbers), std::move(title));
        model.show(next, changeBetween(model.source().get(), *next));
        QCoreApplication::processEvents();
        return next;
    }

    // repaint() paints at once, where update() would only schedule it, so the counter can be read
    // straight afterwards.
    void paint() { view.viewport()->repaint(); }

    LazyRowModel model;
    RowListView view;
};

TEST_F(LazyListTest, BuildsOnlyTheRowsOnShow)
{
    const auto shown = showNumbers(range(1, 100'000));
    paint();
    EXPECT_GT(shown->built, 0);
    EXPECT_LT(shown->built, 1000) << "a screenful and a window around it, not the list";
    EXPECT_EQ(model.row(5).title, QStringLiteral("row 6"));
    // Position 9 holds number 10, the first heading; having no item flags, it can be neither
    // selected nor activated.
    EXPECT_TRUE(model.index(9).data(RowListModel::HeadingRole).toBool());
    EXPECT_EQ(model.flags(model.index(9)), Qt::NoItemFlags);

    // Jumps over some 50,000 rows at 64 pixels each. The total stays under 2000 only if the rows
    // passed over are not built.
    view.verticalScrollBar()->setValue(64 * 50'000);
    paint();
    EXPECT_LT(shown->built, 2000);
    EXPECT_EQ(model.rowOf(QStringLiteral("r50001")), 50'000);
    EXPECT_EQ(model.row(100'000).id, QString()) << "past the end, an empty row";
}

TEST_F(LazyListTest, TheSameIdsKeepSelectionAndScrollAndShowTheNewRows)
{
    showNumbers(range(1, 300));
    ASSERT_TRUE(view.selectId(QStringLiteral("r151")));
    view.verticalScrollBar()->setValue(64 * 140);
    // Read back from the bar, which may have limited the value it was given.
    const int scrolled = view.verticalScrollBar()->value();
    // Painting makes the model build rows of the first source, so a row wrongly kept from it could
    // show up in the last check.
    paint();

    showNumbers(range(1, 300), QStringLiteral("renamed"));
    EXPECT_EQ(view.currentId(), QStringLiteral("r151"));
    EXPECT_EQ(view.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(model.index(150).data(Qt::DisplayRole).toString(), QStringLiteral("renamed 151")) << "no row kept from before";
}

TEST_F(LazyListTest, ASplicedRunKeepsTheRowsAroundIt)
{
    showNumbers(range(1, 300));
    ASSERT_TRUE(view.selectId(QStringLiteral("r101")));
    view.verticalScrollBar()->setValue(64 * 90);

    // Below the screen two rows go and three come: one run replaced.
    QList<int> numbers = range(1, 300);
    // Takes out numbers 251 and 252, which stand at positions 250 and 251.
    numbers.remove(250, 2);
    // Each goes in at the same position and pushes the previous one down, so the run reads 1001,
    // 1002, 1003 and r253 follows at position 253. The count becomes 300 - 2 + 3 = 301.
    for (const int added : {1003, 1002, 1001}) {
        numbers.insert(250, added);
    }
    auto next = std::make_shared<const NumberedRows>(numbers);
    const RowSourceChange change = changeBetween(model.source().get(), *next);
    EXPECT_EQ(change, (RowSourceChange{.kind = RowSourceChange::Kind::splice, .at = 250, .removed = 2, .inserted = 3}));
    model.show(next, change);
    // The selected row, at position 100, and the scroll position both lie above the run, so the
    // splice must not move either.
    EXPECT_EQ(view.currentId(), QStringLiteral("r101"));
    EXPECT_EQ(view.verticalScrollBar()->value(), 64 * 90);
    EXPECT_EQ(model.rowCount(), 301);
    EXPECT_EQ(model.row(252).id, QStringLiteral("r1003"));
    EXPECT_EQ(model.row(253).id, QStringLiteral("r253"));

    // A row comes at the top: the selection follows its row down.
    numbers.insert(0, 1000);
    showNumbers(numbers);
    EXPECT_EQ(view.currentId(), QStringLiteral("r101"));
    EXPECT_EQ(view.currentIndex().row(), 101);
}

TEST_F(LazyListTest, AChangeThatDoesNotFitIsAReset)
{
    showNumbers(range(1, 50));
    ASSERT_TRUE(view.selectId(QStringLiteral("r21")));
    // Worked out against another list than the one shown.
    auto next = std::make_shared<const NumberedRows>(range(1, 10));
    // Taking 5 rows from 50 would leave 45, but the new source has 10. The counts do not agree, so
    // the model must start afresh instead of announcing a splice its rows would contradict.
    model.show(next, {.kind = RowSourceChange::Kind::splice, .at = 40, .removed = 5, .inserted = 0});
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(view.currentId(), QString());
    // The change claims that nothing differs, yet there is no source any more; the model has to
    // end up empty all the same.
    model.show(nullptr, {.kind = RowSourceChange::Kind::same});
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace vorlek::ui
