#pragma once

#include "shared/display/list_row.h"

#include <QAbstractListModel>

#include <exception>

namespace vorlek::ui {

// How a list value stands: still loading (no list yet), ready, or failed.
enum class ListStatus { loading, ready, error };

// One state of a list value, in the kit's own terms, so that the model does not depend on how
// providers carry their values (`listSnapshot` in list_binding.h adapts them).
struct ListSnapshot {
    ListStatus status = ListStatus::loading;
    ListRows rows = {};
    std::exception_ptr error = nullptr;
};

// The rows of a list. A new list is applied by id: rows that went away are removed, new ones
// inserted and changed ones updated in place, so selection, the current row and the scroll
// position survive every update; a new order is a layout change that carries them along.
class RowListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, RowRole, HeadingRole };

    explicit RowListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Applies `rows` by id; a repeated id keeps its first row.
    void setRows(ListRows rows);
    const ListRows &rows() const { return _rows; }
    // The position of the row with `id`, or -1.
    int rowOf(const QString &id) const;

    // Takes the status and the error of a list value, and its rows when it has some: a list that
    // fails or reloads keeps showing the last rows it had.
    void apply(const ListSnapshot &snapshot);
    ListStatus status() const { return _status; }
    // The pt-BR text of the error while the status is `error`.
    QString errorText() const { return _errorText; }

signals:
    void statusChanged(ListStatus status);

private:
    void updateInPlace(ListRows next);
    void removeAbsent(const QSet<QString> &kept);
    void reorderLike(const ListRows &next);
    void insertAndUpdate(const ListRows &next);

    ListRows _rows;
    ListStatus _status = ListStatus::ready;
    QString _errorText;
};

}  // namespace vorlek::ui
