/*
 * Opens a profile database with its key and prints its schema version and the number of live rows
 * per table as one line of JSON. The line is built by hand while the tables are queried one after
 * another, and it is printed after the database has closed, so a failure on the way prints no
 * partial result.
 */
#include "commands.h"

#include "data/database/profile_file.h"
#include "data/database/tables.h"

#include <QTextStream>

namespace vorlek::dev {

namespace {

// Live rows: the data tables leave soft-deleted rows out; the settings have no soft delete.
QString liveRowCountSql(const TableDescriptor &table)
{
    QString sql = QStringLiteral("SELECT count(*) FROM \"") + QLatin1String(table.sqlName) + QLatin1Char('"');
    // A negative index means the table has no such column, and naming it in the query would make
    // SQLite reject the statement.
    if (table.columnIndex("deleted_at") >= 0) {
        sql += QStringLiteral(" WHERE deleted_at IS NULL");
    }
    return sql;
}

QCoro::Task<int> openCommand(Options options)
{
    const QString path = requiredOption(options, QStringLiteral("db"));
    QByteArray key = requiredOption(options, QStringLiteral("hexkey")).toLatin1();
    auto database = co_await openProfileDatabase(path, std::move(key));
    const auto version = co_await database->customSelect(QStringLiteral("PRAGMA user_version"));
    QString line = QStringLiteral("{\"userVersion\": %1, \"tables\": {").arg(std::get<qint64>(version.at(0).at(0)));
    bool first = true;
    for (const TableDescriptor *table : tables::all) {
        const auto rows = co_await database->customSelect(liveRowCountSql(*table));
        // The comma goes before each entry but the first: two tables a and b with 2 and 0 rows
        // give "a": 2, "b": 0. Names go in unescaped, so a table name must not hold quotes or
        // backslashes.
        line += (first ? QString() : QStringLiteral(", ")) + QLatin1Char('"') + QLatin1String(table->sqlName)
            + QStringLiteral("\": ") + QString::number(std::get<qint64>(rows.at(0).at(0)));
        first = false;
    }
    line += QStringLiteral("}}");
    co_await database->close();
    QTextStream(stdout) << line << Qt::endl;
    co_return 0;
}

}  // namespace

void registerDatabaseCommands(CommandTable &table)
{
    table[QStringLiteral("open")] = {QStringLiteral("open --db FILE --hexkey HEX"), openCommand};
}

}  // namespace vorlek::dev
