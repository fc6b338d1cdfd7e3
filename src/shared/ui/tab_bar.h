#pragma once

#include <QStringList>
#include <QWidget>

namespace vorlek::ui {

// Tabs that sit on the header colour: an underline and full-strength text mark the chosen one.
class TabBar : public QWidget {
    Q_OBJECT

public:
    explicit TabBar(QStringList labels, QWidget *parent = nullptr);

    void setCurrentIndex(int index);
    int currentIndex() const { return _current; }
    QRect tabRect(int index) const;

    QSize sizeHint() const override;

signals:
    // Only for choices of the user.
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(int index);

    QStringList _labels;
    int _current = 0;
};

}  // namespace vorlek::ui
