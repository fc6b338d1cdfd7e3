#pragma once

#include "data/database/app_database.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace vorlek {

// Everything of one profile outside the registry: its encrypted database file family, its
// database key and PIN hash in the protected store, and its metadata entries there.
// An opening operation gives no database (nullptr) when the PIN is wrong or an entry is missing.
class Vault {
public:
    virtual ~Vault() = default;

    virtual QCoro::Task<bool> exists() = 0;
    virtual QCoro::Task<std::shared_ptr<AppDatabase>> create(QString pin) = 0;
    virtual QCoro::Task<std::shared_ptr<AppDatabase>> unlock(QString pin) = 0;
    virtual QCoro::Task<std::shared_ptr<AppDatabase>> unlockWithDevice() = 0;
    virtual QCoro::Task<bool> verifyPin(QString pin) = 0;
    virtual QCoro::Task<void> changePin(QString newPin) = 0;
    virtual QCoro::Task<void> close() = 0;
    virtual QCoro::Task<void> wipe() = 0;
    virtual QCoro::Task<std::optional<QString>> readMeta(QString name) = 0;
    // Deletes the entry when value is none.
    virtual QCoro::Task<void> writeMeta(QString name, std::optional<QString> value) = 0;
};

}  // namespace vorlek
