#pragma once

#include <QByteArray>
#include <QString>

namespace vorlek {

// No backup comes near this size: a transaction takes about 600 bytes of JSON, so even a profile
// of 1,000,000 transactions seals into roughly 600 MB. A larger file is refused before a byte is
// read, so that picking the wrong file never costs gigabytes of memory.
inline constexpr qint64 maxBackupFileBytes = qint64(1) << 30;  // 1 GiB

// The whole content of a backup file. A file larger than maxBackupFileBytes raises
// BackupException "Este arquivo não é um backup do Vorlek (.fbak)."; a file that cannot be read
// raises StateError "Não foi possível ler o arquivo.".
QByteArray readBackupFile(const QString &path);

// Writes the bytes to the path in one step, so a reader never sees half a file, readable and
// writable by the owner alone (0600): a backup or a spreadsheet holds a person's finances, and
// other accounts of the computer have no business reading them. False when any step fails; the
// file at the path is then as it was.
bool writeOwnerOnlyFile(const QString &path, const QByteArray &bytes);

}  // namespace vorlek
