/*
 * Keeps amounts in a list in arrival order, with a hash from id to list place. Reads and writes
 * first try a small ring of recently met ids by text address and hash only when that misses.
 * Writes go through slot, which creates a missing entry at 0 and refreshes the ring; reads change
 * neither.
 */
#include "domain/cents_by_id.h"

#include "core/money.h"

namespace vorlek {

qsizetype CentsById::sharedEntry(const QString &id) const
{
    if (id.isEmpty()) {
        return -1;
    }
    for (const Recent &recent : _recent) {
        // The entry is checked too, so that a stale hint (after a move) is never taken.
        if (recent.text == id.constData() && recent.size == id.size() && recent.index < _entries.size()
            && _entries[recent.index].first.constData() == recent.text) {
            return recent.index;
        }
    }
    return -1;
}

void CentsById::remember(qsizetype index)
{
    // Takes the address from the stored id, not the caller's, since the entry keeps that buffer
    // alive.
    const QString &stored = _entries[index].first;
    _recent[_nextRecent] = {stored.constData(), stored.size(), index};
    _nextRecent = (_nextRecent + 1) % recentCount;
}

qint64 &CentsById::slot(const QString &id)
{
    if (const qsizetype shared = sharedEntry(id); shared >= 0) {
        return _entries[shared].second;
    }
    qsizetype index = 0;
    if (const auto found = _index.constFind(id); found != _index.cend()) {
        index = *found;
    } else {
        // The size before the append is the new entry's place, so hash and list must grow
        // together. The returned reference holds only until the next append.
        index = _entries.size();
        _index.insert(id, index);
        _entries.append({id, 0});
    }
    remember(index);
    return _entries[index].second;
}

void CentsById::add(const QString &id, qint64 cents)
{
    qint64 &amount = slot(id);
    amount = addCents(amount, cents);
}

void CentsById::set(const QString &id, qint64 cents)
{
    slot(id) = cents;
}

qint64 CentsById::value(const QString &id) const
{
    if (const qsizetype shared = sharedEntry(id); shared >= 0) {
        return _entries[shared].second;
    }
    const auto found = _index.constFind(id);
    return found == _index.cend() ? 0 : _entries[*found].second;
}

CentsById CentsById::positiveOnly() const
{
    CentsById kept;
    for (const auto &[id, cents] : _entries) {
        if (cents > 0) {
            kept.set(id, cents);
        }
    }
    return kept;
}

}  // namespace vorlek
