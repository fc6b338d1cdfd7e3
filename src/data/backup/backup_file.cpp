#include "data/backup/backup_file.h"

#include "core/errors.h"
#include "data/backup/backup_messages.h"

#include <QFile>
#include <QSaveFile>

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

bool writeOwnerOnlyFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes a temporary file beside the target, syncs it on commit and renames it over
    // the target; the mode is set on the temporary file, before any byte is in it.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    return file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace vorlek
