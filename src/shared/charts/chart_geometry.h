#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

namespace vorlek::ui::charts {

// Donut: angles in radians, clockwise from the top (the y axis points down).
struct DonutArc {
    double start;
    double sweep;
    int colorIndex;
};

inline constexpr double donutStrokeShare = 0.16;
inline constexpr double donutGap = 0.02;
inline constexpr double donutGapThreshold = 0.04;

// One arc per share; none when the total is not positive (the chart then shows its track).
std::vector<DonutArc> donutArcs(const std::vector<qint64> &values, int colorCount);

// Bars: the two bars of one month inside its bar area.
struct MonthBars {
    QRectF income;
    QRectF expense;
};

inline constexpr double barMaximumWidth = 14;
inline constexpr double barSpacing = 2;
inline constexpr double barSliver = 0.004;
inline constexpr double barColumnPadding = 2;

// The largest of all values, at least 1.
qint64 barScale(const std::vector<qint64> &income, const std::vector<qint64> &expense);
MonthBars monthBars(const QRectF &barArea, qint64 income, qint64 expense, qint64 scale);

// Line: the value range always holds zero and the points keep 8 free at top and bottom.
struct LineRange {
    double lo;
    double hi;
};

inline constexpr double lineInset = 8;

LineRange lineRange(const std::vector<qint64> &values);
double lineY(double value, LineRange range, double height);
std::vector<QPointF> linePoints(const std::vector<qint64> &values, double width, double height);

}  // namespace vorlek::ui::charts
