/*
 * Three widgets that draw a donut, paired monthly bars and a line from data they hold themselves.
 * Setting new data replaces the stored vectors and requests a repaint; the geometry is then worked
 * out again from scratch in each paint event, so nothing cached can go stale. Colours and fonts
 * are also fetched from the theme at paint time. The bar chart additionally turns clicks and keys
 * into a signal, but leaves it to its owner to mark a month as selected.
 */
#include "shared/charts/charts.h"

#include "shared/charts/chart_geometry.h"
#include "shared/ui/painting.h"
#include "shared/ui/theme_access.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <numbers>

namespace vorlek::ui {

namespace {

double toQtDegrees(double clockwiseRadians)
{
    // Qt counts angles anticlockwise from three o'clock, hence the sign change: -pi/2 becomes 90,
    // the top, and a sweep of pi becomes -180, clockwise.
    return -clockwiseRadians * 180.0 / std::numbers::pi;
}

}  // namespace

DonutChart::DonutChart(std::vector<qint64> values, std::vector<QColor> colors, QWidget *centre, int size,
                       QWidget *parent)
    : QWidget(parent), _values(std::move(values)), _colors(std::move(colors)), _centre(centre), _size(size)
{
    setFixedSize(size, size);
    // The centre widget is optional. Once given it becomes a child, so it is destroyed with the
    // chart.
    if (centre != nullptr) {
        centre->setParent(this);
    }
}

void DonutChart::setData(std::vector<qint64> values, std::vector<QColor> colors)
{
    _values = std::move(values);
    _colors = std::move(colors);
    update();
}

QSize DonutChart::sizeHint() const
{
    return {_size, _size};
}

void DonutChart::resizeEvent(QResizeEvent *)
{
    if (_centre != nullptr) {
        // At size 180 the inset is 36 and the hole 108 wide, which clears the 28.8 wide ring at
        // the middle of each side.
        const int inset = qRound(width() * 0.2);
        const QRect hole = rect().adjusted(inset, inset, -inset, -inset);
        const QSize wanted = _centre->sizeHint().boundedTo(hole.size());
        // QRect::center rounds down for even sizes, so the 1 is added back: in a 180 wide chart
        // the centre is 89, and a 60 wide child starts at 89 - 30 + 1 = 60, leaving 60 on both
        // sides.
        _centre->setGeometry(QRect(QPoint(hole.center().x() - wanted.width() / 2 + 1,
                                          hole.center().y() - wanted.height() / 2 + 1),
                                   wanted));
    }
}

void DonutChart::paintEvent(QPaintEvent *)
{
    const ui::ColorScheme &c = themeOf(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = width() * charts::donutStrokeShare;
    // A pen paints half its width on each side of the path. Moving the ring in by half a stroke
    // puts its outer edge on the widget's edge instead of being clipped.
    const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    const std::vector<charts::DonutArc> arcs = charts::donutArcs(_values, static_cast<int>(_colors.size()));
    // Also taken when there are no colours, which keeps the colour lookup below within bounds.
    if (arcs.empty()) {
        painter.setPen(QPen(c.surfaceContainerHighest, stroke));
        painter.drawEllipse(ring);
        return;
    }
    for (const charts::DonutArc &arc : arcs) {
        QPen pen(_colors[static_cast<size_t>(arc.colorIndex)], stroke);
        // Any other cap would extend each arc by half the stroke at both ends and cover the narrow
        // gaps.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        QPainterPath path;
        // Without this move, arcTo would first draw a line from the path's origin to the start of
        // the arc.
        path.arcMoveTo(ring, toQtDegrees(arc.start));
        path.arcTo(ring, toQtDegrees(arc.start), toQtDegrees(arc.sweep));
        painter.drawPath(path);
    }
}

IncomeExpenseBars::IncomeExpenseBars(QStringList labels, std::vector<qint64> income, std::vector<qint64> expense,
                                     std::optional<int> selected, int barHeight, QWidget *parent)
    : QWidget(parent),
      _labels(std::move(labels)),
      _income(std::move(income)),
      _expense(std::move(expense)),
      _selected(selected),
      _barHeight(barHeight)
{
    setFixedHeight(barHeight + labelGap + labelHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void IncomeExpenseBars::setData(QStringList labels, std::vector<qint64> income, std::vector<qint64> expense)
{
    _labels = std::move(labels);
    _income = std::move(income);
    _expense = std::move(expense);
    update();
}

void IncomeExpenseBars::setSelected(std::optional<int> selected)
{
    _selected = selected;
    update();
}

QRectF IncomeExpenseBars::columnRect(int index) const
{
    // With no labels the count is taken as 1 to avoid dividing by zero. A width of 352 with 8
    // labels gives columns of 44, so index 2 starts at 88.
    const double count = std::max<double>(1, static_cast<double>(_labels.size()));
    const double share = width() / count;
    return {index * share, 0, share, static_cast<double>(height())};
}

QRectF IncomeExpenseBars::barArea(int index) const
{
    const QRectF column = columnRect(index);
    // Leaves out the gap and label below the bars, while columnRect covers the full height so that
    // a click on a label counts too.
    return {column.left(), 0, column.width(), static_cast<double>(_barHeight)};
}

QSize IncomeExpenseBars::sizeHint() const
{
    // A column of 44 has room for two bars at their maximum width of 14.
    return {static_cast<int>(_labels.size()) * 44, _barHeight + labelGap + labelHeight};
}

qint64 IncomeExpenseBars::valueAt(const std::vector<qint64> &values, int index) const
{
    // A series may be shorter than the labels; its missing months count as 0 and show as a sliver.
    // The index must not be negative.
    return index < static_cast<int>(values.size()) ? values[static_cast<size_t>(index)] : 0;
}

void IncomeExpenseBars::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One scale for both series, so an income bar and an expense bar of equal height mean equal
    // amounts.
    const qint64 scale = charts::barScale(_income, _expense);
    painter.setFont(theme.text.labelSmall);
    const QFontMetrics metrics(theme.text.labelSmall);
    for (int i = 0; i < _labels.size(); ++i) {
        const QRectF column = columnRect(i).adjusted(charts::barColumnPadding, 0, -charts::barColumnPadding, 0);
        // The highlight and focus ring are painted first so that the bars and label lie on top of
        // them.
        if (_selected && *_selected == i) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ui::withOpacity(theme.colors.primaryContainer, 0.5));
            painter.drawRoundedRect(column, 8, 8);
        }
        if (hasFocus() && _focused == i) {
            paintFocusRing(painter, column.toRect(), 8, theme.colors.secondary);
        }
        const charts::MonthBars bars = charts::monthBars(barArea(i), valueAt(_income, i), valueAt(_expense, i), scale);
        painter.fillPath(roundedPath(bars.income, CornerRadii::top(4)), theme.finance.income);
        painter.fillPath(roundedPath(bars.expense, CornerRadii::top(4)), theme.finance.expense);
        // Set in every round, because the highlight branch leaves the painter without a pen.
        painter.setPen(theme.colors.onSurfaceVariant);
        const QRectF label(column.left(), _barHeight + labelGap, column.width(), labelHeight);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         metrics.elidedText(_labels[i], Qt::ElideNone, static_cast<int>(column.width())));
    }
}

void IncomeExpenseBars::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < _labels.size(); ++i) {
        // QRectF includes its edges, so a click exactly on a shared border matches two columns and
        // the left one wins.
        if (columnRect(i).contains(event->position())) {
            _focused = i;
            // Only reports the month; the highlight changes when the owner calls setSelected.
            emit monthSelected(i);
            return;
        }
    }
}

void IncomeExpenseBars::keyPressEvent(QKeyEvent *event)
{
    const int count = static_cast<int>(_labels.size());
    if (count == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        // Stops at the first month instead of wrapping round, and moves only the focus, without
        // selecting.
        _focused = std::max(0, _focused - 1);
        update();
        return;
    case Qt::Key_Right:
        _focused = std::min(count - 1, _focused + 1);
        update();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit monthSelected(_focused);
        return;
    default:
        // The base class ignores keys it does not use, which lets the parent widget handle them.
        QWidget::keyPressEvent(event);
    }
}

SimpleLineChart::SimpleLineChart(std::vector<qint64> values, QStringList labels, int height, QWidget *parent)
    : QWidget(parent), _values(std::move(values)), _labels(std::move(labels)), _chartHeight(height)
{
    setFixedHeight(height + labelGap + labelHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SimpleLineChart::setData(std::vector<qint64> values, QStringList labels)
{
    _values = std::move(values);
    _labels = std::move(labels);
    update();
}

QSize SimpleLineChart::sizeHint() const
{
    return {320, _chartHeight + labelGap + labelHeight};
}

void SimpleLineChart::paintEvent(QPaintEvent *)
{
    const ui::Theme &theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = _chartHeight;

    painter.setFont(theme.text.labelSmall);
    painter.setPen(theme.colors.onSurfaceVariant);
    const int count = static_cast<int>(_labels.size());
    for (int i = 0; i < count; ++i) {
        // Equal slots as in linePoints, so each label is centred under its point when there are as
        // many labels as values.
        const QRectF slot(i * w / count, h + labelGap, w / count, labelHeight);
        painter.drawText(slot, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, _labels[i]);
    }
    // Labels are already drawn here; points.front() and lineRange below need at least one value.
    if (_values.empty()) {
        return;
    }
    const std::vector<QPointF> points = charts::linePoints(_values, w, h);
    // Uses the same range as the points. With no negative values the zero line sits 8 above the
    // chart's bottom; negative values move it up.
    const double zeroY = charts::lineY(0, charts::lineRange(_values), h);
    const QColor line = theme.colors.primary;

    painter.setPen(QPen(theme.colors.outlineVariant, 1));
    painter.drawLine(QPointF(0, zeroY), QPointF(w, zeroY));

    QPainterPath area;
    // The outline starts and ends on the zero line, so values below zero are shaded upwards to it
    // and values above downwards.
    area.moveTo(points.front().x(), zeroY);
    for (const QPointF &point : points) {
        area.lineTo(point);
    }
    area.lineTo(points.back().x(), zeroY);
    area.closeSubpath();
    painter.fillPath(area, ui::withOpacity(line, 0.12));

    QPainterPath stroke;
    stroke.moveTo(points.front());
    // A single value gives a path with no segment, so just its dot appears.
    for (size_t i = 1; i < points.size(); ++i) {
        stroke.lineTo(points[i]);
    }
    QPen pen(line, 2.5);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(stroke);

    painter.setPen(Qt::NoPen);
    for (size_t i = 0; i < points.size(); ++i) {
        // There is one point per value in the same order, so the index serves both.
        painter.setBrush(_values[i] < 0 ? theme.finance.expense : line);
        painter.drawEllipse(points[i], 4, 4);
    }
}

}  // namespace vorlek::ui
