#pragma once

#include <QWidget>

namespace vorlek::ui {

// Puts its child at the top centre, no wider than the maximum (screens pass 760, 820 or 1100).
class ContentWidth : public QWidget {
    Q_OBJECT

public:
    ContentWidth(QWidget *child, int maximumWidth, QWidget *parent = nullptr);

    QWidget *child() const { return _child; }
    int maximumContentWidth() const { return _maximum; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int childWidthFor(int width) const;
    int wantedChildHeight(int childWidth) const;

    QWidget *_child;
    int _maximum;
};

}  // namespace vorlek::ui
