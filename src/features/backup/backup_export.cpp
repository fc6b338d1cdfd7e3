#include "features/backup/backup_export.h"

#include "data/backup/backup_service.h"
#include "features/backup/backup_dialogs.h"

namespace vorlek::features {

namespace {

// The service lives in this frame, so no task outlives the object it runs on.
QCoro::Task<SealedBackup> sealedBackup(std::shared_ptr<AppDatabase> database, QString password)
{
    const BackupService service(*database);
    co_return co_await service.exportBackup(std::move(password));
}

}  // namespace

QCoro::Task<SealedBackup> sealBackupWithProgress(
    QWidget *context, std::shared_ptr<AppDatabase> database, QString password, QString message)
{
    co_return co_await runWithProgress(context, std::move(message),
        [database = std::move(database), password = std::move(password)] { return sealedBackup(database, password); });
}

}  // namespace vorlek::features
