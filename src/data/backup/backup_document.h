#pragma once

#include "data/backup/backup_data.h"

#include <QByteArray>
#include <QByteArrayView>

namespace vorlek {

// The plaintext of a backup container: the document as compact JSON in UTF-8, without a
// byte-order mark.
QByteArray backupDocumentBytes(const BackupData &data);

// Decodes and parses a container's plaintext. Bytes that are not a JSON object raise
// BackupException "O backup está corrompido."; the document's own checks follow with theirs.
BackupData readBackupDocument(QByteArrayView plaintext);

}  // namespace vorlek
