#pragma once

#include "shared/ui/choice_row.h"

#include <QStringList>

namespace vorlek::ui {

// Tabs that sit on the header colour: an underline and full-strength text mark the chosen one.
class TabBar : public ChoiceRow {
    Q_OBJECT

public:
    explicit TabBar(QStringList labels, QWidget *parent = nullptr);

    void setCurrentIndex(int index) { setCurrent(index); }
    int currentIndex() const { return current(); }
    QRect tabRect(int index) const { return choiceRect(index); }

    QSize sizeHint() const override;

    QAccessible::Role accessibleContainerRole() const override { return QAccessible::PageTabList; }
    Choice accessibleChoice(int index) const override;

signals:
    // Only for choices of the user.
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void userChose(int index) override { emit currentChanged(index); }

private:
    QStringList _labels;
};

}  // namespace vorlek::ui
