/*
 * Splits its width into equal choices and keeps one current index. The mouse, the arrow keys and
 * assistive tools all end in choose(), which stores the index, repaints, announces it and then
 * calls the subclass.
 */
#include "shared/ui/choice_row.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace vorlek::ui {

ChoiceRow::ChoiceRow(int count, QWidget *parent) : QWidget(parent), _count(count)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChoiceRow::setCurrent(int index)
{
    if (index >= 0 && index < _count) {
        _current = index;
        update();
    }
}

QRect ChoiceRow::choiceRect(int index) const
{
    // An empty row would otherwise divide by zero.
    const int count = std::max(1, _count);
    // One choice's right edge is the next one's left, so rounding leaves no gaps: three choices in
    // 100 px get 33, 33 and 34.
    const int left = index * width() / count;
    const int right = (index + 1) * width() / count;
    return {left, 0, right - left, height()};
}

int ChoiceRow::choiceAt(const QPoint &position) const
{
    for (int i = 0; i < _count; ++i) {
        if (choiceRect(i).contains(position)) {
            return i;
        }
    }
    return -1;
}

void ChoiceRow::choose(int index)
{
    // Also catches the -1 of choiceAt() and arrow steps past either end, so the choice does not
    // wrap.
    if (index < 0 || index >= _count || index == _current) {
        return;
    }
    _current = index;
    update();
    notifyChoiceSelected(this, index);
    notifyChoiceFocused(this, index);
    userChose(index);
}

void ChoiceRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        choose(choiceAt(event->position().toPoint()));
    }
}

void ChoiceRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left) {
        choose(_current - 1);
    } else if (event->key() == Qt::Key_Right) {
        choose(_current + 1);
    } else {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace vorlek::ui
