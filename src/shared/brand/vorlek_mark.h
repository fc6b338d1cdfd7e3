#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace vorlek::ui {

inline constexpr qreal markGrid = 112;

// Stroke width of the arches in grid units: thicker below 30 pixels so the mark stays legible.
qreal markStrokeUnits(qreal paintedWidth);

// The brand mark on a square of `side` pixels with `background` behind it.
void paintVorlekMark(QPainter &painter, const QRectF &square, const QColor &background);

class VorlekMark : public QWidget {
    Q_OBJECT

public:
    VorlekMark(int size, const QColor &color, QWidget *parent = nullptr);

    void setMarkSize(int size);
    void setColor(const QColor &color);
    QColor color() const { return _color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _size;
    QColor _color;
};

}  // namespace vorlek::ui
