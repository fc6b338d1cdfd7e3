/*
 * Serves the protected-store calls from a map held in memory. Each operation checks availability
 * first, so an unreachable store raises before an entry is read or changed.
 */
#include "platform/fake/memory_protected_store.h"

namespace vorlek {

void MemoryProtectedStore::checkAvailable() const
{
    if (_unavailable) {
        throw ProtectedStoreUnavailable();
    }
}

QCoro::Task<std::optional<QString>> MemoryProtectedStore::read(QString name)
{
    checkAvailable();
    const auto found = _entries.constFind(name);
    // A missing name gives no value, which stays distinct from a stored empty string.
    co_return found == _entries.cend() ? std::nullopt : std::optional<QString>(*found);
}

QCoro::Task<void> MemoryProtectedStore::write(QString name, QString value)
{
    checkAvailable();
    _entries.insert(name, value);
    co_return;
}

QCoro::Task<void> MemoryProtectedStore::remove(QString name)
{
    checkAvailable();
    // Removing an absent name does nothing.
    _entries.remove(name);
    co_return;
}

QCoro::Task<QMap<QString, QString>> MemoryProtectedStore::readAll()
{
    checkAvailable();
    // A copy: QCoro moves from an lvalue given to co_return, which would empty the member.
    QMap<QString, QString> entries = _entries;
    co_return entries;
}

}  // namespace vorlek
