#pragma once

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
// `message`: the step that the export and the safety copy before a replace share.
QCoro::Task<QByteArray> sealBackupWithProgress(
    QWidget *context, std::shared_ptr<AppDatabase> database, QString password, QString message);

}  // namespace vorlek::features
