/*
 * Checks the numbers the donut, bar and line charts are drawn from, plus one click on a real bar
 * widget. Donut angles are in radians and start at -pi/2, the top of the circle; line positions
 * are in pixels with y growing downwards. For bars and lines a scale or range is worked out from
 * the values first, and positions and heights follow from it.
 */
#include "shared/charts/chart_geometry.h"
#include "shared/charts/charts.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <numbers>

namespace vorlek::ui::charts {
namespace {

constexpr double pi = std::numbers::pi;

TEST(Donut, NothingToShareLeavesTheTrackOnly)
{
    EXPECT_TRUE(donutArcs({}, 3).empty());
    EXPECT_TRUE(donutArcs({0, 0}, 3).empty());
    // The values add up to -3: a total of zero or less gives nothing to divide the circle by.
    EXPECT_TRUE(donutArcs({-5, 2}, 3).empty());
}

TEST(Donut, SharesStartAtTheTopWithThinGapsBetweenThem)
{
    const auto one = donutArcs({500}, 3);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_DOUBLE_EQ(one[0].start, -pi / 2);
    EXPECT_DOUBLE_EQ(one[0].sweep, 2 * pi);

    const auto halves = donutArcs({1, 1}, 3);
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_DOUBLE_EQ(halves[0].sweep, pi - 0.02);
    // The gap of 0.02 is cut from the end of a sweep, so the second half still starts at exactly
    // pi/2.
    EXPECT_DOUBLE_EQ(halves[1].start, -pi / 2 + pi);
    EXPECT_DOUBLE_EQ(halves[1].sweep, pi - 0.02);

    // 0.5 % of the circle is about 0.031 radians: below the threshold, drawn whole.
    const auto tiny = donutArcs({995, 5}, 3);
    EXPECT_DOUBLE_EQ(tiny[1].sweep, 5.0 / 1000 * 2 * pi);
}

TEST(Donut, MoreSharesThanColoursReuseThemFromTheFirst)
{
    const auto arcs = donutArcs({1, 1, 1, 1, 1}, 2);
    std::vector<int> colours;
    for (const DonutArc &arc : arcs) {
        colours.push_back(arc.colorIndex);
    }
    EXPECT_EQ(colours, (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST(Bars, ScaleByTheLargestValueAtLeastOne)
{
    // The scale is held at 1 or more, so values of zero do not lead to a division by zero.
    EXPECT_EQ(barScale({0, 0}, {0, 0}), 1);
    EXPECT_EQ(barScale({10, 300}, {250}), 300);
}

TEST(Bars, AreCappedAtFourteenWideWithSliversForEmptyMonths)
{
    const QRectF wide(0, 0, 100, 180);
    const MonthBars full = monthBars(wide, 300, 150, 300);
    EXPECT_DOUBLE_EQ(full.income.width(), 14);
    EXPECT_DOUBLE_EQ(full.expense.width(), 14);
    EXPECT_DOUBLE_EQ(full.expense.left() - full.income.right(), 2);
    // The pair is 14 + 2 + 14 = 30 wide and centred in the 100 wide column, so it spans 35 to 65.
    EXPECT_DOUBLE_EQ((full.income.left() + full.expense.right()) / 2, 50);
    EXPECT_DOUBLE_EQ(full.income.height(), 180);
    EXPECT_DOUBLE_EQ(full.expense.height(), 90);
    EXPECT_DOUBLE_EQ(full.income.bottom(), 180);

    const MonthBars empty = monthBars(wide, 0, -20, 1);
    // Zero and negative amounts alike get a sliver of 0.72 pixels.
    EXPECT_DOUBLE_EQ(empty.income.height(), 0.004 * 180);
    EXPECT_DOUBLE_EQ(empty.expense.height(), 0.004 * 180);

    // Narrow columns share what is left after the 2-pixel padding and the gap.
    const MonthBars narrow = monthBars(QRectF(0, 0, 20, 180), 1, 1, 1);
    // Of 20 pixels, 4 go to padding and 2 to the gap, which leaves 14 for two bars.
    EXPECT_DOUBLE_EQ(narrow.income.width(), 7);
}

TEST(Bars, TapSelectsAMonthAndAnOutOfRangeSelectionHighlightsNothing)
{
    // The selected index 7 lies past the three months and must be accepted.
    IncomeExpenseBars bars({QStringLiteral("jan"), QStringLiteral("fev"), QStringLiteral("mar")}, {1, 2, 3},
                           {3, 2, 1}, 7);
    bars.resize(300, bars.height());
    EXPECT_EQ(bars.height(), 204);
    QSignalSpy selected(&bars, &IncomeExpenseBars::monthSelected);
    QTest::mouseClick(&bars, Qt::LeftButton, {}, QPoint(150, 100));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 1);
}

TEST(Line, RangeAlwaysHoldsZero)
{
    const LineRange positive = lineRange({5, 5});
    EXPECT_DOUBLE_EQ(positive.lo, 0);
    EXPECT_DOUBLE_EQ(positive.hi, 5);
    const LineRange zeros = lineRange({0, 0});
    EXPECT_DOUBLE_EQ(zeros.lo, 0);
    // A range of 0 to 0 would have no height to scale by, so its top is raised to 1.
    EXPECT_DOUBLE_EQ(zeros.hi, 1);
    const LineRange negative = lineRange({-3, -9});
    EXPECT_DOUBLE_EQ(negative.lo, -9);
    EXPECT_DOUBLE_EQ(negative.hi, 0);
}

TEST(Line, PointsSitInTheMiddleOfTheirSlotsWithin8PixelsOfTheEdges)
{
    const auto single = linePoints({42}, 300, 160);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_DOUBLE_EQ(single[0].x(), 150);
    EXPECT_DOUBLE_EQ(single[0].y(), 8);

    // Equal positive values: on top of the range, zero line at its bottom.
    const auto equal = linePoints({7, 7}, 200, 160);
    EXPECT_DOUBLE_EQ(equal[0].x(), 50);
    EXPECT_DOUBLE_EQ(equal[1].x(), 150);
    EXPECT_DOUBLE_EQ(equal[0].y(), 8);
    // 8 pixels are kept free at both ends of the 160, so the range runs from y = 8 to y = 152.
    EXPECT_DOUBLE_EQ(lineY(0, lineRange({7, 7}), 160), 152);

    // Only negative values: the zero line is at the top of the range.
    EXPECT_DOUBLE_EQ(lineY(0, lineRange({-3, -9}), 160), 8);
    EXPECT_DOUBLE_EQ(linePoints({-3, -9}, 200, 160)[1].y(), 152);
    EXPECT_TRUE(linePoints({}, 200, 160).empty());
}

}  // namespace
}  // namespace vorlek::ui::charts
