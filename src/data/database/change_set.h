#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace vorlek {

// The rows one table received in a commit: their rowids, or every row when a statement's rows
// could not be told apart (DELETE without WHERE, or more rows than are worth listing).
struct TableChanges {
    // Past this many rowids a watcher re-reads the whole list anyway.
    static constexpr qsizetype maxListedRows = 4096;

    bool allRows = false;
    QSet<qint64> rowids;

    void add(qint64 rowid)
    {
        if (!allRows) {
            rowids.insert(rowid);
            if (rowids.size() > maxListedRows) {
                markAll();
            }
        }
    }
    void markAll()
    {
        allRows = true;
        rowids = {};
    }
    void unite(const TableChanges &other)
    {
        if (other.allRows) {
            markAll();
        } else {
            for (const qint64 rowid : other.rowids) {
                add(rowid);
            }
        }
    }
};

// The written tables of one commit, by SQL name.
using ChangeSet = QHash<QString, TableChanges>;

inline void unite(ChangeSet &into, const ChangeSet &from)
{
    for (auto it = from.constBegin(); it != from.constEnd(); ++it) {
        into[it.key()].unite(it.value());
    }
}

}  // namespace vorlek
