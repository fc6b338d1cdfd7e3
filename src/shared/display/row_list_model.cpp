#include "shared/display/row_list_model.h"

#include "shared/ui/guarded_flow.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

namespace vorlek::ui {

namespace {

// Reads the list before touching it, so a list without repeated ids (the usual case) stays
// shared rather than copied.
ListRows withoutRepeatedIds(ListRows rows)
{
    QSet<QString> seen;
    seen.reserve(rows.size());
    bool repeated = false;
    for (const ListRow &row : std::as_const(rows)) {
        // One lookup per row: a repeated id leaves the set's size as it was.
        const qsizetype before = seen.size();
        seen.insert(row.id);
        if (seen.size() == before) {
            repeated = true;
            break;
        }
    }
    if (!repeated) {
        return rows;
    }
    qWarning().noquote() << "Lista com ids repetidos; fica a primeira linha de cada id";
    seen.clear();
    ListRows unique;
    unique.reserve(rows.size());
    for (const ListRow &row : std::as_const(rows)) {
        if (!seen.contains(row.id)) {
            seen.insert(row.id);
            unique.append(row);
        }
    }
    return unique;
}

bool sameIds(const ListRows &a, const ListRows &b)
{
    return a.size() == b.size()
           && std::equal(a.cbegin(), a.cend(), b.cbegin(), [](const ListRow &x, const ListRow &y) { return x.id == y.id; });
}

}  // namespace

RowListModel::RowListModel(QObject *parent) : QAbstractListModel(parent) {}

int RowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _rows.size()) {
        return {};
    }
    const ListRow &row = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case Qt::AccessibleDescriptionRole:
        // The model does not know whether values are hidden, so what it reads out never names money.
        return row.subtitle.shown(true);
    case IdRole:
        return row.id;
    case RowRole:
        return QVariant::fromValue(row);
    case HeadingRole:
        return row.heading;
    default:
        return {};
    }
}

Qt::ItemFlags RowListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= _rows.size()) {
        return Qt::NoItemFlags;
    }
    // Headings are neither selectable nor reachable by the arrow keys.
    return _rows.at(index.row()).heading ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "rowId");
    names.insert(RowRole, "row");
    names.insert(HeadingRole, "heading");
    return names;
}

int RowListModel::rowOf(const QString &id) const
{
    const auto found = std::find_if(_rows.cbegin(), _rows.cend(), [&id](const ListRow &row) { return row.id == id; });
    return found == _rows.cend() ? -1 : static_cast<int>(found - _rows.cbegin());
}

void RowListModel::setRows(ListRows rows)
{
    // The same rows in the same order, some changed: the common update, done without hashing.
    // The rows on show hold no repeated id, so neither does a list with the same ids.
    if (sameIds(_rows, rows)) {
        updateInPlace(std::move(rows));
        return;
    }
    const ListRows next = withoutRepeatedIds(std::move(rows));
    if (_rows.isEmpty()) {
        beginInsertRows({}, 0, static_cast<int>(next.size()) - 1);
        _rows = next;
        endInsertRows();
        return;
    }
    QSet<QString> nextIds;
    nextIds.reserve(next.size());
    for (const ListRow &row : next) {
        nextIds.insert(row.id);
    }
    removeAbsent(nextIds);
    reorderLike(next);
    insertAndUpdate(next);
}

void RowListModel::updateInPlace(ListRows next)
{
    QList<std::pair<int, int>> changed;
    for (int i = 0; i < next.size(); ++i) {
        if (_rows.at(i) == next.at(i)) {
            continue;
        }
        if (!changed.isEmpty() && changed.last().second == i - 1) {
            changed.last().second = i;
        } else {
            changed.append({i, i});
        }
    }
    if (changed.isEmpty()) {
        return;
    }
    _rows = std::move(next);
    for (const auto &[first, last] : std::as_const(changed)) {
        emit dataChanged(index(first), index(last));
    }
}

void RowListModel::removeAbsent(const QSet<QString> &kept)
{
    // From the end, one contiguous run at a time, so the positions still to visit stay valid.
    int row = static_cast<int>(_rows.size()) - 1;
    while (row >= 0) {
        if (kept.contains(_rows.at(row).id)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !kept.contains(_rows.at(first - 1).id)) {
            --first;
        }
        beginRemoveRows({}, first, row);
        _rows.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }
}

void RowListModel::reorderLike(const ListRows &next)
{
    // After the removals every row left is in `next`; when they already follow its order,
    // insertions alone complete the list.
    QHash<QString, int> wanted;
    wanted.reserve(next.size());
    for (int i = 0; i < next.size(); ++i) {
        wanted.insert(next.at(i).id, i);
    }
    const bool inOrder = std::is_sorted(_rows.cbegin(), _rows.cend(), [&wanted](const ListRow &a, const ListRow &b) {
        return wanted.value(a.id) < wanted.value(b.id);
    });
    if (inOrder) {
        return;
    }
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QStringList idsBefore;
    idsBefore.reserve(before.size());
    for (const QModelIndex &index : before) {
        idsBefore.append(_rows.at(index.row()).id);
    }
    std::stable_sort(_rows.begin(), _rows.end(),
                     [&wanted](const ListRow &a, const ListRow &b) { return wanted.value(a.id) < wanted.value(b.id); });
    QHash<QString, int> position;
    position.reserve(_rows.size());
    for (int i = 0; i < _rows.size(); ++i) {
        position.insert(_rows.at(i).id, i);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (const QString &id : idsBefore) {
        after.append(index(position.value(id), 0));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void RowListModel::insertAndUpdate(const ListRows &next)
{
    int changedFirst = -1;
    const auto flushChanged = [this, &changedFirst](int end) {
        if (changedFirst >= 0) {
            emit dataChanged(index(changedFirst), index(end - 1));
            changedFirst = -1;
        }
    };
    int i = 0;
    while (i < next.size()) {
        if (i < _rows.size() && _rows.at(i).id == next.at(i).id) {
            if (!(_rows.at(i) == next.at(i))) {
                _rows[i] = next.at(i);
                if (changedFirst < 0) {
                    changedFirst = i;
                }
            } else {
                flushChanged(i);
            }
            ++i;
            continue;
        }
        flushChanged(i);
        // Rows kept follow `next`'s order, so every row up to the next kept one is new.
        const bool keptFollows = i < _rows.size();
        const QString keptId = keptFollows ? _rows.at(i).id : QString();
        int end = i;
        while (end < next.size() && (!keptFollows || next.at(end).id != keptId)) {
            ++end;
        }
        beginInsertRows({}, i, end - 1);
        _rows.insert(i, end - i, ListRow{});
        std::copy(next.cbegin() + i, next.cbegin() + end, _rows.begin() + i);
        endInsertRows();
        i = end;
    }
    flushChanged(i);
}

void RowListModel::apply(const ListSnapshot &snapshot)
{
    if (snapshot.status != ListStatus::loading || !snapshot.rows.isEmpty()) {
        setRows(snapshot.rows);
    }
    const QString errorText = snapshot.status == ListStatus::error ? userMessage(snapshot.error) : QString();
    if (snapshot.status != _status || errorText != _errorText) {
        _status = snapshot.status;
        _errorText = errorText;
        emit statusChanged(_status);
    }
}

}  // namespace vorlek::ui
