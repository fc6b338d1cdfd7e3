/*
 * Declares the vault bound to one profile id and the factory that hands it out as a plain Vault.
 * The constructor takes the id, and the store, folder and clock come in a VaultContext whose parts
 * are shared pointers. The operations are coroutines, so a caller has to co_await each result and
 * keep the vault alive while a call is still suspended.
 */
#pragma once

#include "core/crypto/secret_bytes.h"
#include "data/database/schema.h"
#include "data/vault/vault.h"
#include "data/vault/vault_context.h"

namespace vorlek {

class NativeVault final : public Vault {
public:
    // Raises ArgumentError for an id that is neither a UUID text nor "default".
    NativeVault(QString id, VaultContext context);
    ~NativeVault() override;

    QCoro::Task<bool> exists() override;
    QCoro::Task<std::shared_ptr<AppDatabase>> create(QString pin) override;
    QCoro::Task<std::shared_ptr<AppDatabase>> unlock(QString pin) override;
    QCoro::Task<std::shared_ptr<AppDatabase>> unlockWithDevice() override;
    QCoro::Task<bool> verifyPin(QString pin) override;
    QCoro::Task<void> changePin(QString newPin) override;
    QCoro::Task<void> close() override;
    QCoro::Task<void> wipe() override;
    QCoro::Task<std::optional<QString>> readMeta(QString name) override;
    QCoro::Task<void> writeMeta(QString name, std::optional<QString> value) override;

    // The reference points into this vault; copy the text to keep it longer than the vault.
    const QString &id() const { return _id; }
    bool legacy() const { return _legacy; }
    QString dbFile() const;

private:
    // Goes to open() next to the key and has no default, so each call has to state its choice.
    enum class Missing { create, refuse };

    QString keyDbKey() const;
    QString keyPinHash() const;
    QString metaPrefix() const;
    QString dbFileName() const;

    QCoro::Task<std::shared_ptr<AppDatabase>> open(crypto::SecretBytes key, Missing missing);
    schema::BeforeUpgrade copyBeforeUpgrade(const QString &file) const;
    void deleteDbFiles() const;

    QString _id;
    bool _legacy;
    VaultContext _context;
    std::shared_ptr<AppDatabase> _database;
};

// The vault of one profile id on this computer.
std::unique_ptr<Vault> createPlatformVault(const QString &id, const VaultContext &context);

}  // namespace vorlek
