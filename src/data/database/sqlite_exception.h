#pragma once

#include "core/errors.h"

namespace vorlek {

// An error reported by SQLite itself (a failed check, NOT NULL or reference constraint, a wrong
// key, a locked or damaged file): its extended result code, a pt-BR message told by that code,
// and SQLite's own English text as the detail.
class SqliteException : public VorlekError {
public:
    SqliteException(int extendedCode, const QString &sqliteText);
    // A message of the caller's, for a cause it knows better than the code tells.
    SqliteException(int extendedCode, const QString &message, const QString &sqliteText)
        : VorlekError(message, sqliteText), _code(extendedCode)
    {
    }
    int extendedCode() const { return _code; }
    int primaryCode() const { return _code & 0xFF; }
    QString toString() const { return QStringLiteral("SqliteException(%1): %2").arg(_code).arg(detail()); }

private:
    int _code;
};

// The failure to open or first read the database file at `path`. SQLite tells a folder that
// refuses new files only as a file it cannot open or write, yet the write-ahead journal needs its
// "-wal" and "-shm" files beside the database even to read: then the message says the folder
// cannot be written. Any other failure is `error` as it stands.
SqliteException openFailure(const SqliteException &error, const QString &path);

}  // namespace vorlek
