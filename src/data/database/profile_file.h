#pragma once

#include "core/clock.h"
#include "data/database/app_database.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace vorlek {

// Opens (creating when missing) the encrypted profile file at path with its database key and
// waits for the first statement, so that a wrong key, a damaged file or a failed creation or
// upgrade surfaces here: the connection's set-up ("PRAGMA cipher;" must answer, else the
// StateError "SQLite sem suporte a criptografia (sqlite3mc ausente)."; "PRAGMA hexkey"; the
// first read "SELECT count(*) FROM sqlite_master;"; the write-ahead journal), then the schema
// at version 5 and foreign keys on. hexKey must be 64 lower-case hexadecimal characters
// (ArgumentError). On failure the connection is closed and nothing is kept.
QCoro::Task<std::unique_ptr<AppDatabase>> openProfileDatabase(
    QString path, QByteArray hexKey, std::shared_ptr<const Clock> clock = {});

// The stored schema version of an existing keyed file, read on the calling thread with a
// handle of its own that is always closed again; the write-ahead journal is checkpointed
// (TRUNCATE) first so that a copy of the main file holds every commit. Nothing (and no file is
// created) when the file does not exist. A wrong key or a damaged file raises SqliteException.
std::optional<int> readStoredSchemaVersion(const QString &path, QByteArray hexKey);

}  // namespace vorlek
