/*
 * Turns SQLite result codes into exceptions whose message is chosen by the primary code, while the
 * extended code and SQLite's own text travel along unchanged. openFailure() refines such an
 * exception after a failed open: it tries the database's folder by really making a file there, and
 * replaces the message alone.
 */
#include "data/database/sqlite_exception.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

namespace vorlek {

namespace {

QString messageOfCode(int extendedCode)
{
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 &
    // 0xFF gives 10, SQLITE_IOERR, so the variants of one error share its message.
    switch (extendedCode & 0xFF) {
    case SQLITE_NOTADB:
        return QStringLiteral("A chave não abre este banco de dados, ou o arquivo não é um banco de dados.");
    case SQLITE_CORRUPT:
        return QStringLiteral("O arquivo do banco de dados está danificado.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Não foi possível abrir o arquivo do banco de dados.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("Sem permissão para gravar no banco de dados.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("O banco de dados está em uso por outro programa.");
    case SQLITE_FULL:
        return QStringLiteral("Não há espaço livre no disco.");
    case SQLITE_IOERR:
        return QStringLiteral("Erro de leitura ou gravação no arquivo do banco de dados.");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("O banco de dados recusou um registro que fere as suas regras.");
    default:
        return QStringLiteral("Erro do banco de dados (código %1).").arg(extendedCode);
    }
}

bool mayBeTheFolder(int primaryCode)
{
    return primaryCode == SQLITE_CANTOPEN || primaryCode == SQLITE_READONLY || primaryCode == SQLITE_PERM
        || primaryCode == SQLITE_IOERR;
}

// Found by making a file there, so that permissions, access lists, read-only mounts and
// privileges all count as they do for SQLite; the file goes at once.
bool folderTakesNewFiles(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vorlek-write-check-XXXXXX")));
    return probe.open();
}

}  // namespace

SqliteException::SqliteException(int extendedCode, const QString &sqliteText)
    : VorlekError(messageOfCode(extendedCode), sqliteText), _code(extendedCode)
{
}

SqliteException openFailure(const SqliteException &error, const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // The probe writes to the disk, so it comes last, after the code fits and the folder is known
    // to exist. A missing folder keeps the first error, since blaming its permissions would
    // mislead.
    if (!mayBeTheFolder(error.primaryCode()) || !QFileInfo(folder).isDir() || folderTakesNewFiles(folder)) {
        return error;
    }
    return SqliteException(error.extendedCode(),
        QStringLiteral("Não foi possível abrir o banco de dados: a pasta em que ele está não permite gravação."),
        error.detail());
}

}  // namespace vorlek
