#include "data/backup/backup_file.h"

#include "core/errors.h"
#include "data/backup/backup_messages.h"

#include <QFile>

namespace vorlek {

QByteArray readBackupFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw StateError(QStringLiteral("Não foi possível ler o arquivo."));
    }
    if (file.size() > maxBackupFileBytes) {
        throw BackupException(backup_messages::notABackupFile());
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw StateError(QStringLiteral("Não foi possível ler o arquivo."));
    }
    return bytes;
}

}  // namespace vorlek
