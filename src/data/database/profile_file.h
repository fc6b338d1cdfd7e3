#pragma once

#include "core/clock.h"
#include "data/database/app_database.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <memory>

namespace vorlek {

// Opens (creating when missing) the encrypted profile file at path with its database key and
// waits for the first statement, so that a wrong key, a damaged file or a failed creation or
// upgrade surfaces here: the connection's set-up ("PRAGMA cipher;" must answer, else the
// StateError "SQLite sem suporte a criptografia (sqlite3mc ausente)."; "PRAGMA hexkey"; the
// first read "SELECT count(*) FROM sqlite_master;"; the write-ahead journal), then the schema
// at version 5 and foreign keys on. hexKey must be 64 lower-case hexadecimal characters
// (ArgumentError). beforeUpgrade runs on the connection's thread ahead of upgrading an older
// file (see schema::openProfileSchema). On failure the connection is closed and nothing is kept.
QCoro::Task<std::unique_ptr<AppDatabase>> openProfileDatabase(
    QString path, QByteArray hexKey, std::shared_ptr<const Clock> clock = {}, schema::BeforeUpgrade beforeUpgrade = {});

}  // namespace vorlek
