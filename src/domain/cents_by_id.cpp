#include "domain/cents_by_id.h"

namespace vorlek {

qint64 &CentsById::slot(const QString &id)
{
    const auto found = _index.constFind(id);
    if (found != _index.cend()) {
        return _entries[*found].second;
    }
    _index.insert(id, _entries.size());
    _entries.append({id, 0});
    return _entries.last().second;
}

void CentsById::add(const QString &id, qint64 cents)
{
    slot(id) += cents;
}

void CentsById::set(const QString &id, qint64 cents)
{
    slot(id) = cents;
}

qint64 CentsById::value(const QString &id) const
{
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
