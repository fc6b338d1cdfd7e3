/*
 * Wraps items into rows with a single routine, arrange, that both measures and places.
 * heightForWidth runs it without touching the items and setGeometry runs it to place them, so the
 * height promised to the parent matches the rows laid out for the same width. The layout owns its
 * items and deletes them at the end.
 */
#include "shared/ui/flow_layout.h"

#include <QWidget>

namespace vorlek::ui {

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), _hSpacing(horizontalSpacing), _vSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem *item)
{
    _items.append(item);
}

int FlowLayout::count() const
{
    return static_cast<int>(_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // value gives null outside the range, which is how callers walking a QLayout find the end.
    return _items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return (index >= 0 && index < _items.size()) ? _items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    // No direction asks for spare space.
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : _items) {
        // The widest and the tallest item set the minimum, since each item can stand in a row of
        // its own.
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : _items) {
        if (!item->isEmpty()) {
            // The preferred width is one unwrapped row: items of 40 and 60 with a spacing of 8
            // give 108.
            width += item->sizeHint().width() + (width > 0 ? _hSpacing : 0);
            height = std::max(height, item->sizeHint().height());
        }
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    // A row is collected first, because its height, needed for centring, is known only once it is
    // full.
    QList<QLayoutItem *> row;
    // Items of one row share its vertical centre, so chips and buttons of mixed heights line up.
    const auto placeRow = [&] {
        int rowX = area.x();
        for (QLayoutItem *item : std::as_const(row)) {
            const QSize hint = item->sizeHint();
            item->setGeometry(QRect(QPoint(rowX, y + (rowHeight - hint.height()) / 2), hint));
            rowX += hint.width() + _hSpacing;
        }
        row.clear();
    };
    for (QLayoutItem *item : _items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        // The first item of a row never wraps, so one wider than the area still gets placed.
        // QRect::right is left + width - 1, hence the + 1. In a width of 100 with spacing 8, items
        // of 40, 30 and 30 break before the third, as 86 + 30 exceeds 100.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            if (apply) {
                // Must run before y and rowHeight change, since it reads both by reference.
                placeRow();
            }
            row.clear();
            x = area.x();
            y += rowHeight + _vSpacing;
            rowHeight = 0;
        }
        row.append(item);
        x += hint.width() + _hSpacing;
        rowHeight = std::max(rowHeight, hint.height());
    }
    // The last row has no following item to trigger its placing.
    if (apply) {
        placeRow();
    }
    const QMargins margins = contentsMargins();
    // y already includes the top margin, so only the bottom one is added.
    return y + rowHeight - rect.y() + margins.bottom();
}

}  // namespace vorlek::ui
