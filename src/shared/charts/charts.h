#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

namespace vorlek::ui {

// A ring of shares in the given colours (used in turn), with an element in its hole.
class DonutChart : public QWidget {
    Q_OBJECT

public:
    DonutChart(std::vector<qint64> values, std::vector<QColor> colors, QWidget *centre = nullptr, int size = 180,
               QWidget *parent = nullptr);

    void setData(std::vector<qint64> values, std::vector<QColor> colors);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::vector<qint64> _values;
    std::vector<QColor> _colors;
    QWidget *_centre;
    int _size;
};

// Paired income and expense bars per month over its label; a click (or Enter on the focused
// month, moved with the arrow keys) selects that month.
class IncomeExpenseBars : public QWidget {
    Q_OBJECT

public:
    static constexpr int labelGap = 4;
    static constexpr int labelHeight = 20;

    IncomeExpenseBars(QStringList labels, std::vector<qint64> income, std::vector<qint64> expense,
                      std::optional<int> selected = {}, int barHeight = 180, QWidget *parent = nullptr);

    void setData(QStringList labels, std::vector<qint64> income, std::vector<qint64> expense);
    void setSelected(std::optional<int> selected);
    QRectF columnRect(int index) const;
    QRectF barArea(int index) const;

    QSize sizeHint() const override;

signals:
    void monthSelected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    qint64 valueAt(const std::vector<qint64> &values, int index) const;

    QStringList _labels;
    std::vector<qint64> _income;
    std::vector<qint64> _expense;
    std::optional<int> _selected;
    int _barHeight;
    int _focused = 0;
};

// A line over the values with its shaded area down to the zero line, labels in a row below.
class SimpleLineChart : public QWidget {
    Q_OBJECT

public:
    static constexpr int labelGap = 4;
    static constexpr int labelHeight = 18;

    SimpleLineChart(std::vector<qint64> values, QStringList labels, int height = 160, QWidget *parent = nullptr);

    void setData(std::vector<qint64> values, QStringList labels);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<qint64> _values;
    QStringList _labels;
    int _chartHeight;
};

}  // namespace vorlek::ui
