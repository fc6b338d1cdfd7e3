/*
 * Lists the tab stops below a widget in the order its layouts show them and links them in Qt's
 * focus chain. The collector first records the present chain, then walks the tree: a widget, what
 * its layout holds, then its other children. The recorded chain serves only compounds that keep
 * their own inner order. The result is a snapshot, so widgets added later need another call to be
 * placed.
 */
#include "shared/ui/tab_order.h"

#include <QGridLayout>
#include <QHash>
#include <QLayout>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace vorlek::ui {

namespace {

bool isTabStop(const QWidget *widget)
{
    // Strong focus includes the tab bit and click focus does not; a widget with a proxy passes
    // focus on and is no stop itself.
    return (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->focusProxy() == nullptr;
}

// The layout's items in reading order; a grid keeps them in the order they were added, not by cell.
QList<QLayoutItem *> itemsInReadingOrder(QLayout *layout)
{
    QList<QLayoutItem *> items;
    for (int i = 0; i < layout->count(); ++i) {
        items.append(layout->itemAt(i));
    }
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        // Cells are looked up by item because sorting moves the items away from their grid
        // indexes. Pairs compare by row first, so (0, 1) comes before (1, 0).
        QHash<const QLayoutItem *, std::pair<int, int>> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0;
            int column = 0;
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            cells.insert(grid->itemAt(i), {row, column});
        }
        std::stable_sort(items.begin(), items.end(),
                         [&cells](const QLayoutItem *a, const QLayoutItem *b) { return cells.value(a) < cells.value(b); });
    }
    return items;
}

class StopCollector {
public:
    explicit StopCollector(QWidget *root) : _root(root)
    {
        // Where each widget stands in the window's chain today, for the widgets that keep their own order.
        int position = 0;
        // The chain is a ring through the whole window, so positions also count widgets outside
        // the root; just their relative order matters.
        QWidget *start = root->window();
        QWidget *widget = start;
        do {
            if (root->isAncestorOf(widget)) {
                _chainPosition.insert(widget, position);
            }
            ++position;
            widget = widget->nextInFocusChain();
        } while (widget != nullptr && widget != start);
    }

    void collect(QWidget *widget)
    {
        // A popup of a field is a window of its own, with its own chain.
        if (widget != _root && widget->isWindow()) {
            return;
        }
        // Only a proxy inside the widget makes it a compound. With a proxy elsewhere, the children
        // are still walked by layout.
        if (QWidget *proxy = widget->focusProxy(); proxy != nullptr && widget->isAncestorOf(proxy)) {
            collectInChainOrder(widget);
            return;
        }
        if (isTabStop(widget)) {
            _stops.append(widget);
        }
        // Remembers what the layout reached, nested layouts included, so that the loop over the
        // children does not list it twice.
        QSet<const QWidget *> placed;
        if (QLayout *layout = widget->layout()) {
            collectLayout(layout, placed);
        }
        for (QObject *child : widget->children()) {
            auto *childWidget = qobject_cast<QWidget *>(child);
            if (childWidget != nullptr && !placed.contains(childWidget)) {
                collect(childWidget);
            }
        }
    }

    QList<QWidget *> stops() const { return _stops; }

private:
    void collectLayout(QLayout *layout, QSet<const QWidget *> &placed)
    {
        for (QLayoutItem *item : itemsInReadingOrder(layout)) {
            if (QWidget *widget = item->widget()) {
                placed.insert(widget);
                collect(widget);
            } else if (QLayout *inner = item->layout()) {
                collectLayout(inner, placed);
            }
        }
    }

    void collectInChainOrder(QWidget *compound)
    {
        QList<QWidget *> inner;
        for (QWidget *child : compound->findChildren<QWidget *>()) {
            // The search goes down through every level, popups too; the recorded positions cover
            // the root's own window only, which drops the contents of popups.
            if (isTabStop(child) && !child->isWindow() && _chainPosition.contains(child)) {
                inner.append(child);
            }
        }
        std::sort(inner.begin(), inner.end(),
                  [this](QWidget *a, QWidget *b) { return _chainPosition.value(a) < _chainPosition.value(b); });
        _stops.append(inner);
    }

    QWidget *_root;
    QHash<const QWidget *, int> _chainPosition;
    QList<QWidget *> _stops;
};

}  // namespace

QList<QWidget *> tabStopsInLayoutOrder(QWidget *root)
{
    StopCollector collector(root);
    collector.collect(root);
    return collector.stops();
}

void orderTabStops(QWidget *root)
{
    const QList<QWidget *> stops = tabStopsInLayoutOrder(root);
    // Each call puts the second widget right after the first, so the pairs must go front to back:
    // linking B to C before A to B would pull B away from C.
    for (qsizetype i = 1; i < stops.size(); ++i) {
        QWidget::setTabOrder(stops[i - 1], stops[i]);
    }
}

}  // namespace vorlek::ui
