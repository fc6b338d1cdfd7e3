#pragma once

#include "shared/ui/accessibility.h"

#include <QStringList>
#include <QWidget>

namespace vorlek::ui {

// Tabs that sit on the header colour: an underline and full-strength text mark the chosen one.
class TabBar : public QWidget, public AccessibleChoices {
    Q_OBJECT

public:
    explicit TabBar(QStringList labels, QWidget *parent = nullptr);

    void setCurrentIndex(int index);
    int currentIndex() const { return _current; }
    QRect tabRect(int index) const;

    QSize sizeHint() const override;

    QAccessible::Role accessibleContainerRole() const override { return QAccessible::PageTabList; }
    int accessibleChoiceCount() const override { return static_cast<int>(_labels.size()); }
    Choice accessibleChoice(int index) const override;
    QRect accessibleChoiceRect(int index) const override { return tabRect(index); }
    int accessibleFocusedChoice() const override { return hasFocus() ? _current : -1; }
    void activateAccessibleChoice(int index) override { choose(index); }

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
