#pragma once

#include "shared/ui/accessibility.h"

#include <QWidget>

namespace vorlek::ui {

// A row of equal-width choices of which exactly one is chosen (segments, tabs): a click or Left
// and Right choose, and assistive tools hear of each choice the user makes. What a choice looks
// like, and the signal it raises, are the subclass's.
class ChoiceRow : public QWidget, public AccessibleChoices {
    Q_OBJECT

public:
    int current() const { return _current; }
    // A choice made by the program: no signal, nothing announced.
    void setCurrent(int index);
    QRect choiceRect(int index) const;
    // -1 outside every choice.
    int choiceAt(const QPoint &position) const;

    int accessibleChoiceCount() const override { return _count; }
    QRect accessibleChoiceRect(int index) const override { return choiceRect(index); }
    int accessibleFocusedChoice() const override { return hasFocus() ? _current : -1; }
    void activateAccessibleChoice(int index) override { choose(index); }

protected:
    ChoiceRow(int count, QWidget *parent);

    int choiceCount() const { return _count; }
    // Called after each choice of the user, once the row shows it and has announced it.
    virtual void userChose(int index) = 0;

    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(int index);

    int _count;
    int _current = 0;
};

}  // namespace vorlek::ui
