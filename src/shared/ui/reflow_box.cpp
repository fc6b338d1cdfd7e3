/*
 * Switches one box layout between a row and a right-aligned column by the parent's width, not its
 * own, which depends on the direction. An event filter on the parent reports its resizes,
 * watchHolder() moves that filter when the box is reparented, and follow() applies the switch. The
 * current mode is read back from the layout's direction.
 */
#include "shared/ui/reflow_box.h"

#include <QBoxLayout>
#include <QEvent>
#include <QResizeEvent>

namespace vorlek::ui {

namespace {

constexpr int sideSpacing = 8;
constexpr int stackedSpacing = 4;

}  // namespace

ReflowBox::ReflowBox(int narrowBelow, QWidget *parent)
    : QWidget(parent), _layout(new QBoxLayout(QBoxLayout::LeftToRight, this)), _narrowBelow(narrowBelow)
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(sideSpacing);
    // Needs the layout in place, since it may switch the direction at once.
    watchHolder();
}

void ReflowBox::addWidget(QWidget *widget)
{
    _layout->addWidget(widget, 0, isStacked() ? Qt::AlignRight : Qt::Alignment());
}

bool ReflowBox::isStacked() const
{
    return _layout->direction() == QBoxLayout::TopToBottom;
}

bool ReflowBox::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        watchHolder();
    }
    return QWidget::event(event);
}

bool ReflowBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _holder && event->type() == QEvent::Resize) {
        follow(static_cast<QResizeEvent *>(event)->size().width());
    }
    return QWidget::eventFilter(watched, event);
}

void ReflowBox::watchHolder()
{
    if (_holder == parentWidget()) {
        return;
    }
    if (_holder != nullptr) {
        _holder->removeEventFilter(this);
    }
    _holder = parentWidget();
    if (_holder != nullptr) {
        _holder->installEventFilter(this);
        // A new holder may already have its final width and send no resize.
        follow(_holder->width());
    }
}

void ReflowBox::follow(int holderWidth)
{
    const bool stacked = holderWidth < _narrowBelow;
    // With the default limit a width of 439 stacks and 440 does not; the layout is touched only
    // when the mode changes.
    if (stacked == isStacked()) {
        return;
    }
    _layout->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    _layout->setSpacing(stacked ? stackedSpacing : sideSpacing);
    for (int i = 0; i < _layout->count(); ++i) {
        _layout->itemAt(i)->setAlignment(stacked ? Qt::AlignRight : Qt::Alignment());
    }
    _layout->invalidate();
    updateGeometry();
}

}  // namespace vorlek::ui
