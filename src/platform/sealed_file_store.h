#pragma once

#include "platform/app_support_folder.h"
#include "platform/protected_store.h"

#include <QByteArray>

#include <memory>

namespace vorlek {

// Seals the store's file with the system's protection (a key in the Secret Service on Linux,
// DPAPI on Windows).
class StoreSealer {
public:
    virtual ~StoreSealer() = default;
    // Makes seal and unseal usable. A missing key may only be made when no store file exists
    // yet; otherwise the file's entries would be lost. Raises ProtectedStoreUnavailable.
    virtual QCoro::Task<void> prepare(bool storeFileExists) = 0;
    virtual QByteArray seal(const QByteArray &plain) const = 0;
    // Raises ProtectedStoreUnavailable when the bytes do not open.
    virtual QByteArray unseal(const QByteArray &sealed) const = 0;
};

// The whole map of entries in one sealed file of the application-support folder, replaced
// atomically on every write.
class SealedFileStore final : public ProtectedStore {
public:
    static inline const QString fileName = QStringLiteral("protected_store.bin");

    SealedFileStore(std::shared_ptr<const AppSupportFolder> folder, std::unique_ptr<StoreSealer> sealer);

    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<void> write(QString name, QString value) override;
    QCoro::Task<void> remove(QString name) override;
    QCoro::Task<QMap<QString, QString>> readAll() override;

    QString filePath() const;

private:
    // The read and the write that follow each await it with no suspension between them, so
    // two writes never lose each other's entry.
    QCoro::Task<void> prepare();
    QMap<QString, QString> load() const;
    void save(const QMap<QString, QString> &entries) const;

    std::shared_ptr<const AppSupportFolder> _folder;
    std::unique_ptr<StoreSealer> _sealer;
};

// The store of this system for the given folder.
std::unique_ptr<ProtectedStore> createPlatformProtectedStore(std::shared_ptr<const AppSupportFolder> folder);

}  // namespace vorlek
