#pragma once

#include "data/vault/profile_list.h"
#include "data/vault/vault_context.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace vorlek {

class ProfileRegistry {
public:
    virtual ~ProfileRegistry() = default;
    virtual QCoro::Task<ProfileList> load() = 0;
    virtual QCoro::Task<void> save(ProfileList list) = 0;
};

// The registry file "profiles.json" in the application-support folder. Its first load on a
// computer with the single-profile layout registers that profile as "default".
class NativeProfileRegistry final : public ProfileRegistry {
public:
    // Put before "profiles.json"; no operation changes it.
    static inline const QString fileNamePrefix;

    explicit NativeProfileRegistry(VaultContext context);

    QCoro::Task<ProfileList> load() override;
    QCoro::Task<void> save(ProfileList list) override;

    QCoro::Task<std::optional<QString>> readRaw();
    // Replaces the file atomically: a failed write leaves the previous file in place.
    QCoro::Task<void> writeRaw(QString text);
    QCoro::Task<bool> legacyVaultExists();

private:
    QString filePath() const;

    VaultContext _context;
};

std::unique_ptr<ProfileRegistry> createPlatformRegistry(const VaultContext &context);

}  // namespace vorlek
