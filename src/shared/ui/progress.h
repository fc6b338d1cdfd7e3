#pragma once

#include "shared/ui/theme_access.h"

#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace vorlek::ui {

// Progress as a bar (linear) or a ring (circular); without a value it runs indeterminately.
class ProgressIndicator : public QWidget {
    Q_OBJECT

public:
    enum class Shape { linear, circular };

    explicit ProgressIndicator(Shape shape = Shape::circular, QWidget *parent = nullptr);

    // 0..1, or none for an indeterminate indicator.
    void setValue(std::optional<double> value);
    std::optional<double> value() const { return _value; }
    void setDiameter(int diameter);
    // The ring's stroke (4 by default) and its colour (the primary colour by default), read from
    // the theme at every paint.
    void setStroke(qreal stroke);
    void setColor(ThemeColor color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void paintLinear(QPainter &painter) const;
    void paintCircular(QPainter &painter) const;

    Shape _shape;
    std::optional<double> _value;
    int _diameter = 40;
    qreal _stroke = 4;
    ThemeColor _color;
    QVariantAnimation _spin;
};

}  // namespace vorlek::ui
