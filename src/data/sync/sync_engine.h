#pragma once

#include "core/errors.h"
#include "data/backup/backup_data.h"
#include "data/sync/cloud_store.h"
#include "data/sync/sync_link.h"

#include <QByteArrayView>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace vorlek {

class AppDatabase;

// The link's cloud file is gone.
class SyncCloudMissing : public VorlekError {
public:
    SyncCloudMissing() : VorlekError(QStringLiteral("A cópia na nuvem foi apagada.")) {}
};

// The cloud copy was sealed anew with another sync password elsewhere.
class SyncPasswordChanged : public VorlekError {
public:
    SyncPasswordChanged() : VorlekError(QStringLiteral("A senha da sincronização foi trocada em outro aparelho.")) {}
};

struct SyncResult {};

struct OpenedCloud {
    BackupData data;
    SyncLink link;
};

// The canonical hash of a backup's rows: independent of the export time, the profile name and
// the order of the rows. 64 lower-case hexadecimal digits.
QString contentHash(const BackupData &data);
// The same hash of a backup document's text (as backupDocumentBytes writes it).
QString contentHash(QByteArrayView document);

// Keeps one open profile and its cloud copy in step: downloads the copy only when its
// modification time moved, merges it (newer row wins), and uploads only when the merged local
// state differs from the last one both sides agreed on.
class SyncEngine {
public:
    static constexpr quint32 newCopyIterations = 600000;
    static constexpr int maxPasses = 4;

    SyncEngine(AppDatabase &database, std::shared_ptr<CloudStore> store) : _database(database), _store(std::move(store)) {}

    // Does not save the link; the caller does.
    QCoro::Task<std::pair<SyncLink, SyncResult>> sync(SyncLink link);

    static QCoro::Task<SyncLink> createCloud(AppDatabase &database, QString email, QString password,
        std::optional<QString> refreshToken, std::shared_ptr<CloudStore> store);
    // WrongSecretException for a wrong password, BackupException for a damaged copy.
    static QCoro::Task<OpenedCloud> openCloud(QString email, CloudFile file, QString password,
        std::shared_ptr<CloudStore> store, std::optional<QString> refreshToken = std::nullopt);

private:
    QCoro::Task<SyncLink> bringCloudIn(SyncLink link, CloudFile file);

    AppDatabase &_database;
    std::shared_ptr<CloudStore> _store;
};

}  // namespace vorlek
