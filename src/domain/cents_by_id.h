#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

namespace vorlek {

// Amounts in cents keyed by a record id, iterated in the order in which the ids first arrived
// (account balances, spending per category).
class CentsById {
public:
    using Entry = std::pair<QString, qint64>;

    // Adds to the id's amount; an id without an entry gets one holding just this amount.
    void add(const QString &id, qint64 cents);
    // Sets the id's amount, keeping its place when it already has one.
    void set(const QString &id, qint64 cents);

    bool contains(const QString &id) const { return _index.contains(id); }
    // The id's amount, 0 when it has no entry.
    qint64 value(const QString &id) const;
    qsizetype size() const { return _entries.size(); }
    const QList<Entry> &entries() const { return _entries; }

    // Only the entries whose amount is above zero, in the same order.
    CentsById positiveOnly() const;

    friend bool operator==(const CentsById &a, const CentsById &b) { return a._entries == b._entries; }

private:
    qint64 &slot(const QString &id);

    QList<Entry> _entries;
    QHash<QString, qsizetype> _index;
};

}  // namespace vorlek
