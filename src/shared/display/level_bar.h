#pragma once

#include "shared/ui/theme_access.h"

#include <QColor>
#include <QWidget>

namespace vorlek::ui {

// A bar 8 high with rounded ends, filled to the value (clamped to 0..1) over a faint track.
class LevelBar : public QWidget {
    Q_OBJECT

public:
    // The colour is read from the theme at every paint.
    LevelBar(double value, ThemeColor color, QWidget *parent = nullptr);

    void setValue(double value);
    void setColor(ThemeColor color);
    QColor shownColor() const;
    // The filled share, after clamping.
    double fill() const { return _fill; }
    QRectF filledRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double _fill;
    ThemeColor _color;
};

}  // namespace vorlek::ui
