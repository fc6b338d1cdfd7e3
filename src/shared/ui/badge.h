#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

class QPainter;

namespace vorlek::ui {

// A small dot, or a pill with a count, in the error colours. 0 shows the dot; counts above 999
// read "999+".
void paintBadge(QPainter &painter, const QPointF &topRight, int count, const QColor &container,
                const QColor &content, const QFont &font);
QString badgeText(int count);

class Badge : public QWidget {
    Q_OBJECT

public:
    explicit Badge(int count = 0, QWidget *parent = nullptr);

    void setCount(int count);
    int count() const { return _count; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _count;
};

}  // namespace vorlek::ui
