#pragma once

#include "core/errors.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <optional>

namespace vorlek {

// The store could not be reached or refused access. Distinct from a missing entry: it never
// reads as "no PIN hash" and so never counts as a wrong PIN.
class ProtectedStoreUnavailable : public StateError {
public:
    ProtectedStoreUnavailable()
        : StateError(QStringLiteral("O cofre de senhas do sistema não está disponível ou recusou o acesso."))
    {
    }
    using StateError::StateError;
};

// The operating system's protected map of text entries ("tv_..."), one per user.
// Every operation raises ProtectedStoreUnavailable when the store cannot be used.
class ProtectedStore {
public:
    virtual ~ProtectedStore() = default;

    // None when the entry does not exist.
    virtual QCoro::Task<std::optional<QString>> read(QString name) = 0;
    virtual QCoro::Task<void> write(QString name, QString value) = 0;
    // Removing a missing entry is not an error.
    virtual QCoro::Task<void> remove(QString name) = 0;
    virtual QCoro::Task<QMap<QString, QString>> readAll() = 0;
};

}  // namespace vorlek
