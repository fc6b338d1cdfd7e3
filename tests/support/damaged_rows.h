#pragma once

// Rows as another program could leave them in a profile file: past the NOT NULL, CHECK and
// REFERENCES constraints that the database layer itself never gets by.

#include "data/database/app_database.h"
#include "support/coro.h"

#include <QString>

namespace vorlek::test {

// Runs one statement with the CHECK constraints and the foreign keys switched off.
inline void writeUnchecked(AppDatabase &db, const QString &sql)
{
    run(db.customStatement(QStringLiteral("PRAGMA foreign_keys = OFF")));
    run(db.customStatement(QStringLiteral("PRAGMA ignore_check_constraints = ON")));
    run(db.customStatement(sql));
    run(db.customStatement(QStringLiteral("PRAGMA ignore_check_constraints = OFF")));
    run(db.customStatement(QStringLiteral("PRAGMA foreign_keys = ON")));
}

// Rewrites the table's definition so that the text column may hold NULL, as SQLite's own manual
// describes for schema changes that ALTER TABLE cannot make.
inline void dropNotNull(AppDatabase &db, const QString &table, const QString &column)
{
    run(db.transaction([table, column](TransactionContext &tx) {
        const qint64 version = std::get<qint64>(tx.session().selectValue(QStringLiteral("PRAGMA schema_version")));
        const QString quoted = QLatin1Char('"') + column + QLatin1Char('"');
        tx.customStatement(QStringLiteral("PRAGMA writable_schema = ON"));
        tx.customStatement(QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, ?, ?) WHERE type = 'table' AND name = ?"),
            {quoted + QStringLiteral(" TEXT NOT NULL"), quoted + QStringLiteral(" TEXT NULL"), table});
        tx.customStatement(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
        tx.customStatement(QStringLiteral("PRAGMA writable_schema = OFF"));
    }));
}

}  // namespace vorlek::test
