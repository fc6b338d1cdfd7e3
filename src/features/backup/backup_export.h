#pragma once

#include "data/backup/backup_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <memory>

namespace vorlek {
class AppDatabase;
}

namespace vorlek::features {

// A fresh snapshot of the open profile sealed with the password, under the progress dialog with
// `message`: the step that the export and the safety copy before a replace share. It tells the
// damaged rows it left out.
QCoro::Task<SealedBackup> sealBackupWithProgress(
    QWidget *context, std::shared_ptr<AppDatabase> database, QString password, QString message);

}  // namespace vorlek::features
