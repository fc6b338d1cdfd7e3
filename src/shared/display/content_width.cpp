/*
 * Limits a child's width and centres it horizontally, placing it by hand instead of through a
 * layout. Size questions from outside are answered from the child's own hints at the capped width,
 * and the resize step uses the same helpers, so the height promised matches the height given.
 */
#include "shared/display/content_width.h"

#include <QEvent>

namespace vorlek::ui {

ContentWidth::ContentWidth(QWidget *child, int maximumWidth, QWidget *parent)
    : QWidget(parent), _child(child), _maximum(maximumWidth)
{
    child->setParent(this);
    // Takes all the width on offer, since the cap applies to the child and the rest becomes side
    // margins.
    QSizePolicy policy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ContentWidth::childWidthFor(int width) const
{
    return std::min(width, _maximum);
}

QSize ContentWidth::sizeHint() const
{
    const QSize hint = _child->sizeHint();
    return {std::min(hint.width(), _maximum), hint.height()};
}

QSize ContentWidth::minimumSizeHint() const
{
    const QSize hint = _child->minimumSizeHint();
    return {std::min(hint.width(), _maximum), hint.height()};
}

bool ContentWidth::hasHeightForWidth() const
{
    return true;
}

int ContentWidth::heightForWidth(int width) const
{
    return wantedChildHeight(childWidthFor(width));
}

int ContentWidth::wantedChildHeight(int childWidth) const
{
    // Height-for-width of nested box layouts can come out below their minimum; never squeeze.
    const int minimum = _child->minimumSizeHint().height();
    if (_child->hasHeightForWidth()) {
        return std::max(_child->heightForWidth(childWidth), minimum);
    }
    return std::max(_child->sizeHint().height(), minimum);
}

void ContentWidth::resizeEvent(QResizeEvent *)
{
    const int childWidth = childWidthFor(width());
    const bool fills = _child->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
    const int wanted = wantedChildHeight(childWidth);
    // With 600 available and 400 wanted, an expanding child gets 600 and others 400. If 800 is
    // wanted, both get 800 and extend past the bottom.
    const int childHeight = fills ? std::max(height(), wanted) : wanted;
    _child->setGeometry((width() - childWidth) / 2, 0, childWidth, childHeight);
}

bool ContentWidth::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // Passes the child's changed hints upwards, then places the child at once, because no
        // resize event follows if this widget's own size stays the same.
        updateGeometry();
        resizeEvent(nullptr);
    }
    return QWidget::event(event);
}

}  // namespace vorlek::ui
