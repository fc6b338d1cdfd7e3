#include "shared/display/lazy_row_model.h"

#include "shared/display/row_list_model.h"

#include <QThreadPool>

#include <algorithm>

namespace vorlek::ui {

namespace {

// Rows built at a time: a tall window's screenful and as much again around it, so scrolling
// rebuilds once every few screens.
constexpr int windowRows = 192;

}  // namespace

LazyRowModel::LazyRowModel(QObject *parent) : QAbstractListModel(parent) {}

LazyRowModel::~LazyRowModel()
{
    retire(std::move(_source));
}

int LazyRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _count;
}

QModelIndex LazyRowModel::index(int row, int column, const QModelIndex &parent) const
{
    // A view's layout asks for every row's index: no virtual calls on the way.
    return row >= 0 && row < _count && column == 0 && !parent.isValid() ? createIndex(row, 0) : QModelIndex();
}

void LazyRowModel::setSource(std::shared_ptr<const RowSource> source, int gapAt, int gapSize)
{
    _source = std::move(source);
    _gapAt = gapAt;
    _gapSize = gapSize;
    _count = _source ? _source->size() - _gapSize : 0;
    // Rows built before stand for other positions now, even between a splice's two steps.
    _window.clear();
}

int LazyRowModel::sourcePosition(int position) const
{
    return position < _gapAt ? position : position + _gapSize;
}

ListRow LazyRowModel::row(int position) const
{
    if (position < 0 || position >= rowCount()) {
        return {};
    }
    const int offset = position - _windowStart;
    if (offset >= 0 && offset < std::ssize(_window)) {
        return _window[static_cast<std::size_t>(offset)];
    }
    // Centred on the row asked for, so that scrolling either way finds its next rows built.
    _windowStart = std::max(0, position - windowRows / 2);
    const int end = std::min(rowCount(), _windowStart + windowRows);
    _window.clear();
    _window.reserve(static_cast<std::size_t>(end - _windowStart));
    for (int at = _windowStart; at < end; ++at) {
        _window.push_back(_source->row(sourcePosition(at)));
    }
    return _window[static_cast<std::size_t>(position - _windowStart)];
}

QVariant LazyRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row(index.row()).title;
    case Qt::AccessibleDescriptionRole:
        // Never names money: the model does not know whether values are hidden.
        return row(index.row()).subtitle.shown(true);
    case RowListModel::IdRole:
        return _source->id(sourcePosition(index.row()));
    case RowListModel::RowRole:
        return QVariant::fromValue(row(index.row()));
    case RowListModel::HeadingRole:
        return _source->isHeading(sourcePosition(index.row()));
    default:
        return {};
    }
}

Qt::ItemFlags LazyRowModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return Qt::NoItemFlags;
    }
    // Headings are neither selectable nor reachable by the arrow keys.
    return _source->isHeading(sourcePosition(index.row())) ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QHash<int, QByteArray> LazyRowModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(RowListModel::IdRole, "rowId");
    names.insert(RowListModel::RowRole, "row");
    names.insert(RowListModel::HeadingRole, "heading");
    return names;
}

int LazyRowModel::rowOf(const QString &id) const
{
    const int count = rowCount();
    for (int position = 0; position < count; ++position) {
        if (_source->id(sourcePosition(position)) == id) {
            return position;
        }
    }
    return -1;
}

namespace {

// Whether `change` can lead from `count` rows to `next`: anything else is applied as a reset.
bool fits(const RowSourceChange &change, int count, const RowSource *next)
{
    const int after = next != nullptr ? next->size() : 0;
    switch (change.kind) {
    case RowSourceChange::Kind::same:
        return count == after;
    case RowSourceChange::Kind::splice:
        return change.at >= 0 && change.removed >= 0 && change.inserted >= 0 && change.at + change.removed <= count
               && change.at + change.inserted <= after && count - change.removed + change.inserted == after;
    case RowSourceChange::Kind::reset:
        break;
    }
    return true;
}

}  // namespace

void LazyRowModel::show(std::shared_ptr<const RowSource> next, RowSourceChange change)
{
    if (!fits(change, rowCount(), next.get())) {
        change = {};
    }
    std::shared_ptr<const RowSource> previous = _source;
    switch (change.kind) {
    case RowSourceChange::Kind::same:
        setSource(std::move(next));
        if (rowCount() > 0) {
            emit dataChanged(index(0), index(rowCount() - 1));
        }
        break;
    case RowSourceChange::Kind::splice: {
        if (change.removed > 0) {
            beginRemoveRows({}, change.at, change.at + change.removed - 1);
            setSource(_source, change.at, change.removed);
            endRemoveRows();
        }
        if (change.inserted > 0) {
            beginInsertRows({}, change.at, change.at + change.inserted - 1);
        }
        setSource(std::move(next));
        if (change.inserted > 0) {
            endInsertRows();
        }
        // The rows kept may show new names or amounts.
        if (rowCount() > 0) {
            emit dataChanged(index(0), index(rowCount() - 1));
        }
        break;
    }
    case RowSourceChange::Kind::reset:
        beginResetModel();
        setSource(std::move(next));
        endResetModel();
        break;
    }
    retire(std::move(previous));
}

void LazyRowModel::retire(std::shared_ptr<const RowSource> source)
{
    if (source && source.use_count() == 1) {
        QThreadPool::globalInstance()->start([source = std::move(source)]() mutable { source.reset(); });
    }
}

}  // namespace vorlek::ui
