#pragma once

#include "shared/display/list_row.h"

#include <QSortFilterProxyModel>

#include <functional>

namespace vorlek::ui {

// Narrows a `RowListModel` by a search text (in the title or the subtitle, ignoring case and the
// blanks around it, marks compared as they are) and, when given, a predicate of the feature's own.
// A heading stays only while a row of its group passes, so no day heads an empty group.
class RowFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT

public:
    using Predicate = std::function<bool(const ListRow &row)>;

    explicit RowFilterProxy(QObject *parent = nullptr);

    void setQuery(const QString &query);
    QString query() const { return _query; }
    void setPredicate(Predicate predicate);
    void setSourceModel(QAbstractItemModel *source) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool passes(const ListRow &row) const;
    ListRow rowAt(int sourceRow) const;
    bool isFiltering() const { return !_query.isEmpty() || _predicate; }
    void refilterHeadings();

    QString _query;
    Predicate _predicate;
};

}  // namespace vorlek::ui
