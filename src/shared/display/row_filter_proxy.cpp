/*
 * Decides row by row what a search text and an optional predicate let through, where both must
 * agree. An ordinary row is judged alone, but a heading is judged by the rows after it, so changes
 * in the source lead to a second, full filtering while a filter is set.
 */
#include "shared/display/row_filter_proxy.h"

#include "shared/display/row_list_model.h"

namespace vorlek::ui {

RowFilterProxy::RowFilterProxy(QObject *parent) : QSortFilterProxyModel(parent)
{
    // A heading's fate depends on the rows below it, so every change of them is filtered anew.
    setDynamicSortFilter(true);
}

void RowFilterProxy::setQuery(const QString &query)
{
    const QString normalized = query.trimmed().toLower();
    // The comparison uses the normalized text, so going from "Luz" to " luz " does not filter
    // again.
    if (normalized == _query) {
        return;
    }
    _query = normalized;
    invalidateFilter();
}

void RowFilterProxy::setPredicate(Predicate predicate)
{
    _predicate = std::move(predicate);
    invalidateFilter();
}

void RowFilterProxy::setSourceModel(QAbstractItemModel *source)
{
    if (sourceModel() != nullptr) {
        // This must come before the base call, after which sourceModel() already gives the new
        // model.
        disconnect(sourceModel(), nullptr, this, nullptr);
    }
    QSortFilterProxyModel::setSourceModel(source);
    if (source == nullptr) {
        return;
    }
    // The proxy re-filters only the rows that changed; a heading above them may have to come or go.
    connect(source, &QAbstractItemModel::dataChanged, this, &RowFilterProxy::refilterHeadings);
    connect(source, &QAbstractItemModel::rowsInserted, this, &RowFilterProxy::refilterHeadings);
    connect(source, &QAbstractItemModel::rowsRemoved, this, &RowFilterProxy::refilterHeadings);
}

void RowFilterProxy::refilterHeadings()
{
    // Without a filter every top-level row is accepted, so no heading can change.
    if (isFiltering()) {
        invalidateFilter();
    }
}

ListRow RowFilterProxy::rowAt(int sourceRow) const
{
    return sourceModel()->index(sourceRow, 0).data(RowListModel::RowRole).value<ListRow>();
}

bool RowFilterProxy::passes(const ListRow &row) const
{
    if (_predicate && !_predicate(row)) {
        return false;
    }
    return _query.isEmpty() || row.title.toLower().contains(_query) || row.subtitle.toLower().contains(_query);
}

bool RowFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (sourceParent.isValid()) {
        return false;
    }
    const ListRow row = rowAt(sourceRow);
    if (!row.heading) {
        return passes(row);
    }
    if (!isFiltering()) {
        return true;
    }
    const int count = sourceModel()->rowCount();
    // The group ends at the next heading or at the end of the list. For heading A, row x, heading
    // B, row y and a filter that only y passes, A meets B first and goes, while B finds y and
    // stays.
    for (int next = sourceRow + 1; next < count; ++next) {
        const ListRow below = rowAt(next);
        if (below.heading) {
            return false;
        }
        if (passes(below)) {
            return true;
        }
    }
    return false;
}

}  // namespace vorlek::ui
