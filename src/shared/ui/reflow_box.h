#pragma once

#include <QPointer>
#include <QWidget>

class QBoxLayout;

namespace vorlek::ui {

// Widgets side by side, or stacked and aligned to the end while the widget that holds the box
// is narrower than `narrowBelow`: a row's amount and button give up their width to the texts
// beside them on a narrow window, and stay on one line where there is room.
class ReflowBox : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultNarrowBelow = 440;

    explicit ReflowBox(int narrowBelow = defaultNarrowBelow, QWidget *parent = nullptr);

    void addWidget(QWidget *widget);
    bool isStacked() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchHolder();
    void follow(int holderWidth);

    QBoxLayout *_layout;
    QPointer<QWidget> _holder;
    int _narrowBelow;
};

}  // namespace vorlek::ui
