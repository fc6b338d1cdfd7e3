#pragma once

#include "shared/display/row_source.h"

#include <QAbstractListModel>

#include <memory>
#include <vector>

namespace vorlek::ui {

// The rows of a `RowSource`, for a `RowListView`, with `RowListModel`'s roles. Only the rows a
// view asks for are built, a window around them at a time, so a list of a million entries costs
// what its screenful costs. A new source comes with its change from the shown one, worked out
// beforehand, and is applied without visiting its rows.
class LazyRowModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit LazyRowModel(QObject *parent = nullptr);
    ~LazyRowModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows `next`; `change` must be `changeBetween(source().get(), *next)` or a reset. A
    // source let go of is released on a worker, since the last hold of a large one would take
    // its rows down on this thread.
    void show(std::shared_ptr<const RowSource> next, RowSourceChange change);
    const std::shared_ptr<const RowSource> &source() const { return _source; }

    // The row at `position`, built if need be; an empty row outside the list.
    ListRow row(int position) const;
    // The position of the row with `id`, or -1 (a walk over the ids).
    int rowOf(const QString &id) const;

private:
    // While a splice's rows are removed, before the new ones come in: the shown rows skip a gap.
    int sourcePosition(int position) const;
    void setSource(std::shared_ptr<const RowSource> source, int gapAt = 0, int gapSize = 0);
    void retire(std::shared_ptr<const RowSource> source);

    std::shared_ptr<const RowSource> _source;
    int _gapAt = 0;
    int _gapSize = 0;
    int _count = 0;
    // The rows last built: a window of positions from `_windowStart`.
    mutable int _windowStart = 0;
    mutable std::vector<ListRow> _window;
};

}  // namespace vorlek::ui
