/*
 * Turns amounts into shapes for the donut, bar and line charts without painting anything. Amounts
 * become shares of a total, of a common scale or of a range that includes zero, and those shares
 * become angles, rectangles or points. The functions keep no state, so bars and lines are
 * comparable only when the caller passes the same scale or range for all of them.
 */
#include "shared/charts/chart_geometry.h"

#include <algorithm>
#include <numbers>
#include <numeric>

namespace vorlek::ui::charts {

std::vector<DonutArc> donutArcs(const std::vector<qint64> &values, int colorCount)
{
    // Summed as double, so large amounts cannot overflow qint64.
    const double total = std::accumulate(values.begin(), values.end(), 0.0,
                                         [](double sum, qint64 v) { return sum + static_cast<double>(v); });
    std::vector<DonutArc> arcs;
    if (total <= 0 || colorCount <= 0) {
        return arcs;
    }
    double start = -std::numbers::pi / 2;
    for (size_t i = 0; i < values.size(); ++i) {
        const double sweep = static_cast<double>(values[i]) / total * 2 * std::numbers::pi;
        // A thin gap between shares; a lone share stays a closed ring and a tiny one stays visible.
        const double drawn = values.size() > 1 && sweep > donutGapThreshold ? sweep - donutGap : sweep;
        arcs.push_back({start, drawn, static_cast<int>(i % static_cast<size_t>(colorCount))});
        // Advances by the full sweep, not the drawn one, so the gap falls at the end of each arc
        // and errors do not add up. For {3, 1} the second arc starts at exactly pi.
        start += sweep;
    }
    return arcs;
}

qint64 barScale(const std::vector<qint64> &income, const std::vector<qint64> &expense)
{
    // Starting at 1 keeps the division in monthBars valid when there are no values or all are
    // zero.
    qint64 scale = 1;
    for (const qint64 v : income) {
        scale = std::max(scale, v);
    }
    for (const qint64 v : expense) {
        scale = std::max(scale, v);
    }
    return scale;
}

MonthBars monthBars(const QRectF &barArea, qint64 income, qint64 expense, qint64 scale)
{
    const double inner = barArea.width() - 2 * barColumnPadding;
    // An area 44 wide leaves 40 inside the padding; (40 - 2) / 2 = 19 is capped at 14, giving bars
    // at 7 to 21 and 23 to 37. The lower bound of 0 prevents negative widths in very narrow
    // columns.
    const double width = std::clamp((inner - barSpacing) / 2, 0.0, barMaximumWidth);
    const double left = barArea.center().x() - width - barSpacing / 2;
    const auto heightOf = [&](qint64 value) {
        const double share = value <= 0 ? barSliver : static_cast<double>(value) / static_cast<double>(scale);
        return share * barArea.height();
    };
    const double incomeHeight = heightOf(income);
    const double expenseHeight = heightOf(expense);
    return {QRectF(left, barArea.bottom() - incomeHeight, width, incomeHeight),
            QRectF(left + width + barSpacing, barArea.bottom() - expenseHeight, width, expenseHeight)};
}

LineRange lineRange(const std::vector<qint64> &values)
{
    // The values must not be empty, since both iterators are dereferenced.
    double lo = static_cast<double>(*std::min_element(values.begin(), values.end()));
    double hi = static_cast<double>(*std::max_element(values.begin(), values.end()));
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    // Only possible when every value is zero; the range 0 to 1 then keeps lineY from dividing by
    // zero.
    if (lo == hi) {
        hi = lo + 1;
    }
    return {lo, hi};
}

double lineY(double value, LineRange range, double height)
{
    // With height 160 and range 0 to 8, the value 0 lands at 152, 4 at 80 and 8 at 8.
    return (height - lineInset) - (value - range.lo) / (range.hi - range.lo) * (height - 2 * lineInset);
}

std::vector<QPointF> linePoints(const std::vector<qint64> &values, double width, double height)
{
    std::vector<QPointF> points;
    if (values.empty()) {
        return points;
    }
    const LineRange range = lineRange(values);
    const double n = static_cast<double>(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // Centres each point in its equal slot: four values over 400 give 50, 150, 250 and 350.
        const double x = static_cast<double>(i) * width / n + width / (2 * n);
        points.emplace_back(x, lineY(static_cast<double>(values[i]), range, height));
    }
    return points;
}

}  // namespace vorlek::ui::charts
