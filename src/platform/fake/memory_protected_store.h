#pragma once

#include "platform/protected_store.h"

namespace vorlek {

// A protected store in memory, for tests. It can be told to act as unreachable.
class MemoryProtectedStore final : public ProtectedStore {
public:
    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<void> write(QString name, QString value) override;
    QCoro::Task<void> remove(QString name) override;
    QCoro::Task<QMap<QString, QString>> readAll() override;

    void setUnavailable(bool unavailable) { _unavailable = unavailable; }
    const QMap<QString, QString> &entries() const { return _entries; }

private:
    void checkAvailable() const;

    QMap<QString, QString> _entries;
    bool _unavailable = false;
};

}  // namespace vorlek
