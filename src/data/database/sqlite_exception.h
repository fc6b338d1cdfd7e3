#pragma once

#include "core/errors.h"

namespace vorlek {

// An error reported by SQLite itself (a failed check, NOT NULL or reference constraint, a wrong
// key, a locked or damaged file): its extended result code, a pt-BR message told by that code,
// and SQLite's own English text as the detail.
class SqliteException : public VorlekError {
public:
    SqliteException(int extendedCode, const QString &sqliteText);
    int extendedCode() const { return _code; }
    int primaryCode() const { return _code & 0xFF; }
    QString toString() const { return QStringLiteral("SqliteException(%1): %2").arg(_code).arg(detail()); }

private:
    int _code;
};

}  // namespace vorlek
