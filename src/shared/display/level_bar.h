#pragma once

#include <QColor>
#include <QWidget>

namespace vorlek::ui {

// A bar 8 high with rounded ends, filled to the value (clamped to 0..1) over a faint track.
class LevelBar : public QWidget {
    Q_OBJECT

public:
    LevelBar(double value, const QColor &color, QWidget *parent = nullptr);

    void setValue(double value);
    void setColor(const QColor &color);
    // The filled share, after clamping.
    double fill() const { return _fill; }
    QRectF filledRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double _fill;
    QColor _color;
};

}  // namespace vorlek::ui
