#pragma once

#include "data/backup/backup_data.h"

#include <QByteArray>

namespace vorlek {

// The document text of a backup, written straight from its rows into one buffer: the same
// bytes as BackupData::toJson().dump(), without building the JSON tree first (which takes
// several times the document's size for a large profile).
QByteArray writeBackupDocument(const BackupData &data);

}  // namespace vorlek
