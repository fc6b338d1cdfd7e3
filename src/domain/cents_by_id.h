#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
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
    // A temporary gives its entries away, so a loop over a returned map's entries is safe.
    const QList<Entry> &entries() const & { return _entries; }
    QList<Entry> entries() && { return std::move(_entries); }

    // Only the entries whose amount is above zero, in the same order.
    CentsById positiveOnly() const;

    friend bool operator==(const CentsById &a, const CentsById &b) { return a._entries == b._entries; }

private:
    qint64 &slot(const QString &id);
    // The entry whose stored id shares its text with this id (read rows share the text of
    // repeated ids), or -1: a pointer compare that spares hashing the id for most rows.
    qsizetype sharedEntry(const QString &id) const;
    void remember(qsizetype index);

    // Entries whose ids were met last. A string whose text sits at a stored id's address, with
    // its size, shares that id's buffer, which the entry keeps alive, so it is the same id.
    // Only a hint: each is checked against its entry before use.
    struct Recent {
        const QChar *text = nullptr;
        qsizetype size = 0;
        qsizetype index = -1;
    };
    static constexpr std::size_t recentCount = 8;

    QList<Entry> _entries;
    QHash<QString, qsizetype> _index;
    std::array<Recent, recentCount> _recent{};
    std::size_t _nextRecent = 0;
};

}  // namespace vorlek
