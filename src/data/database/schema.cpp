/*
 * Builds or upgrades the SQLite schema of a profile file, with `user_version` as the record of how
 * far it has come. openProfileSchema reads that number: 0 leads to createNewFile, which builds
 * from the current table descriptors and seeds categories, and a number other than 0 and 5 leads
 * to upgrade, which repeats runMigrationStep until it reaches 5. The steps work from frozen shapes
 * spelled out here, so changing a current descriptor does not change what an old step does. Each
 * schema change commits together with its version number, and foreign keys go on after those
 * transactions have ended.
 */
#include "data/database/schema.h"

#include "core/errors.h"
#include "data/database/batch.h"
#include "data/database/default_categories.h"
#include "data/database/tables.h"

#include <QUuid>

#include <vector>

namespace vorlek::schema {

namespace {

// The double quotes make SQLite read a keyword such as `key` as a plain name. Quotes inside the
// name are not doubled, so a name must not contain one.
QString quoted(const char *name)
{
    return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"');
}

// The default, check and constraint are pasted in as SQL text, so a text default has to bring its
// own single quotes. A null pointer leaves its clause out.
QString columnDefinition(const ColumnDescriptor &column)
{
    QString sql = quoted(column.sqlName) + QLatin1Char(' ') + QLatin1String(column.sqlType());
    sql += column.nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    if (column.defaultSql != nullptr) {
        sql += QStringLiteral(" DEFAULT ") + QLatin1String(column.defaultSql);
    }
    if (column.check != nullptr) {
        sql += QStringLiteral(" CHECK(") + QLatin1String(column.check) + QLatin1Char(')');
    }
    if (column.constraint != nullptr) {
        sql += QLatin1Char(' ') + QLatin1String(column.constraint);
    }
    return sql;
}

QString createTableStatement(const TableDescriptor &table)
{
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoted(table.sqlName) + QStringLiteral(" (");
    // Each column is followed by a comma, the last one too, because the primary key clause comes
    // after them.
    for (const ColumnDescriptor &column : table.columns) {
        sql += columnDefinition(column) + QStringLiteral(", ");
    }
    return sql + QStringLiteral("PRIMARY KEY (") + quoted(table.primaryKey) + QStringLiteral("));");
}

// The indexes have no IF NOT EXISTS, so creating one that is already there fails. Creation, the
// step from 1 to 2 and the frozen statements share these texts.
const QString indexDate = QStringLiteral("CREATE INDEX idx_transactions_date ON transactions (date)");
const QString indexAccount = QStringLiteral("CREATE INDEX idx_transactions_account ON transactions (account_id)");
const QString indexRecurrence =
    QStringLiteral("CREATE INDEX idx_transactions_recurrence ON transactions (recurrence_id, recurrence_date)");

// --- Frozen shapes of the older versions -------------------------------------------------

struct FrozenColumn {
    const char *name;
    const char *type;
    // Holds all that follows the type. Each shape here starts it with NULL or NOT NULL, then adds
    // any default, check or reference.
    const char *constraint;
};

// The names point to string literals and are not owned. The columns are the table's own vector, so
// a shape can be extended without touching another.
struct FrozenTable {
    const char *name;
    std::vector<FrozenColumn> columns;
    // Used unless a shape gives a third value, as app_settings does.
    const char *primaryKey = "PRIMARY KEY(id)";
};

const std::vector<FrozenColumn> &syncColumns()
{
    static const std::vector<FrozenColumn> columns{
        {"id", "TEXT", "NOT NULL"},
        {"created_at", "TEXT", "NOT NULL"},
        {"updated_at", "TEXT", "NOT NULL"},
        {"deleted_at", "TEXT", "NULL"},
    };
    return columns;
}

FrozenTable withSync(const char *name, std::vector<FrozenColumn> own)
{
    // This is a copy: inserting straight into the static list would leak one table's columns into
    // the next.
    std::vector<FrozenColumn> columns = syncColumns();
    columns.insert(columns.end(), own.begin(), own.end());
    return {name, std::move(columns)};
}

constexpr FrozenColumn archived{"archived", "INTEGER", "NOT NULL DEFAULT 0 CHECK (archived IN (0, 1))"};
constexpr FrozenColumn sortOrder{"sort_order", "INTEGER", "NOT NULL DEFAULT 0"};

FrozenTable accountsShape()
{
    return withSync("accounts",
        {{"name", "TEXT", "NOT NULL"}, {"type", "TEXT", "NOT NULL"}, {"color", "INTEGER", "NOT NULL"},
            {"icon", "TEXT", "NOT NULL"}, {"initial_balance_cents", "INTEGER", "NOT NULL DEFAULT 0"}, archived,
            sortOrder});
}

FrozenTable categoriesShape()
{
    return withSync("categories",
        {{"name", "TEXT", "NOT NULL"}, {"kind", "TEXT", "NOT NULL"}, {"icon", "TEXT", "NOT NULL"},
            {"color", "INTEGER", "NOT NULL"}, archived, sortOrder});
}

FrozenTable appSettingsShape()
{
    // Rows are identified by their key, so the table has no `id` and is not built with withSync.
    return {"app_settings",
        {{"key", "TEXT", "NOT NULL"}, {"value", "TEXT", "NOT NULL"}, {"updated_at", "TEXT", "NOT NULL"}},
        "PRIMARY KEY(key)"};
}

FrozenTable recurrencesShape()
{
    return withSync("recurrences",
        {{"type", "TEXT", "NOT NULL"}, {"amount_cents", "INTEGER", "NOT NULL CHECK (amount_cents > 0)"},
            {"description", "TEXT", "NOT NULL DEFAULT ''"}, {"category_id", "TEXT", "NULL REFERENCES categories(id)"},
            {"account_id", "TEXT", "NOT NULL REFERENCES accounts(id)"},
            {"to_account_id", "TEXT", "NULL REFERENCES accounts(id)"}, {"notes", "TEXT", "NOT NULL DEFAULT ''"},
            {"frequency", "TEXT", "NOT NULL"}, {"interval", "INTEGER", "NOT NULL DEFAULT 1 CHECK (interval >= 1)"},
            {"start_date", "TEXT", "NOT NULL"}, {"end_date", "TEXT", "NULL"}});
}

// These columns are used both in the shape of transactions and in ALTER TABLE. They must accept
// NULL, since SQLite refuses to add a NOT NULL column that has no default.
constexpr FrozenColumn dueDate{"due_date", "TEXT", "NULL"};
constexpr FrozenColumn recurrenceId{"recurrence_id", "TEXT", "NULL REFERENCES recurrences(id)"};
constexpr FrozenColumn recurrenceDate{"recurrence_date", "TEXT", "NULL"};
constexpr FrozenColumn paymentMethod{"payment_method", "TEXT", "NULL"};

// Version 1 holds the first thirteen columns of version 2; versions 3 and 4 make account_id
// nullable and add the card columns; version 5 adds payment_method.
FrozenTable transactionsShape(int version)
{
    // ADD COLUMN cannot loosen a NOT NULL that is already there, which is why the step from 2 to 3
    // rebuilds the table instead of altering it.
    const char *account = version <= 2 ? "NOT NULL REFERENCES accounts(id)" : "NULL REFERENCES accounts(id)";
    FrozenTable table = withSync("transactions",
        {{"type", "TEXT", "NOT NULL"}, {"amount_cents", "INTEGER", "NOT NULL CHECK (amount_cents > 0)"},
            {"date", "TEXT", "NOT NULL"}, {"description", "TEXT", "NOT NULL DEFAULT ''"},
            {"category_id", "TEXT", "NULL REFERENCES categories(id)"}, {"account_id", "TEXT", account},
            {"to_account_id", "TEXT", "NULL REFERENCES accounts(id)"}, {"notes", "TEXT", "NOT NULL DEFAULT ''"},
            {"status", "TEXT", "NOT NULL"}});
    // Later columns go at the end, where ADD COLUMN puts them too, so a file built from the frozen
    // statements and an upgraded one have the same column order. The table has 13, 16, 21, 21 and
    // 22 columns in versions 1 to 5.
    if (version >= 2) {
        table.columns.insert(table.columns.end(), {dueDate, recurrenceId, recurrenceDate});
    }
    if (version >= 3) {
        table.columns.insert(table.columns.end(),
            {{"card_id", "TEXT", "NULL REFERENCES cards(id)"}, {"invoice_month", "TEXT", "NULL"},
                {"installment_group_id", "TEXT", "NULL"}, {"installment_number", "INTEGER", "NULL"},
                {"installment_count", "INTEGER", "NULL"}});
    }
    if (version >= 5) {
        table.columns.push_back(paymentMethod);
    }
    return table;
}

FrozenTable cardsShape()
{
    // Both days may be 31 whatever the month, and a limit of 0 is accepted while a negative one is
    // not.
    return withSync("cards",
        {{"name", "TEXT", "NOT NULL"}, {"brand", "TEXT", "NOT NULL"}, {"color", "INTEGER", "NOT NULL"},
            {"limit_cents", "INTEGER", "NOT NULL CHECK (limit_cents >= 0)"},
            {"closing_day", "INTEGER", "NOT NULL CHECK (closing_day BETWEEN 1 AND 31)"},
            {"due_day", "INTEGER", "NOT NULL CHECK (due_day BETWEEN 1 AND 31)"},
            {"payment_account_id", "TEXT", "NULL REFERENCES accounts(id)"}, {"last4", "TEXT", "NULL"}, archived,
            sortOrder});
}

FrozenTable budgetsShape()
{
    return withSync("budgets",
        {{"category_id", "TEXT", "NOT NULL REFERENCES categories(id)"},
            {"amount_cents", "INTEGER", "NOT NULL CHECK (amount_cents > 0)"}});
}

FrozenTable goalsShape()
{
    return withSync("goals",
        {{"name", "TEXT", "NOT NULL"}, {"target_cents", "INTEGER", "NOT NULL CHECK (target_cents > 0)"},
            {"deadline", "TEXT", "NULL"}, {"color", "INTEGER", "NOT NULL"}, {"icon", "TEXT", "NOT NULL"},
            {"account_id", "TEXT", "NULL REFERENCES accounts(id)"}, archived, sortOrder});
}

FrozenTable goalEntriesShape()
{
    // An entry may be negative and just 0 is refused, unlike the amounts of budgets, recurrences
    // and transactions, which must be above 0.
    return withSync("goal_entries",
        {{"goal_id", "TEXT", "NOT NULL REFERENCES goals(id)"},
            {"amount_cents", "INTEGER", "NOT NULL CHECK (NOT(amount_cents = 0))"}, {"date", "TEXT", "NOT NULL"},
            {"note", "TEXT", "NOT NULL DEFAULT ''"}});
}

QString frozenColumn(const FrozenColumn &column)
{
    return quoted(column.name) + QLatin1Char(' ') + QLatin1String(column.type) + QLatin1Char(' ')
        + QLatin1String(column.constraint);
}

// `name` replaces the shape's own name, which lets rebuildTable create the new shape beside the
// old table. With IF NOT EXISTS, a table that already has this name is left as it is, whatever its
// columns.
QString createFrozen(const FrozenTable &table, const QString &name)
{
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + QLatin1Char('"') + name + QStringLiteral("\" (");
    for (const FrozenColumn &column : table.columns) {
        sql += frozenColumn(column) + QStringLiteral(", ");
    }
    return sql + QLatin1String(table.primaryKey) + QStringLiteral(");");
}

QString createFrozen(const FrozenTable &table)
{
    return createFrozen(table, QLatin1String(table.name));
}

// The column goes last, and rows already stored read as NULL in it, as no column passed here has a
// default.
QString addColumn(const char *table, const FrozenColumn &column)
{
    return QStringLiteral("ALTER TABLE ") + quoted(table) + QStringLiteral(" ADD COLUMN ") + frozenColumn(column)
        + QLatin1Char(';');
}

// Rebuilds a table to a new shape, keeping its rows (by column name) and its indexes. Runs as
// a savepoint inside the step's transaction.
void rebuildTable(SqlSession &session, const FrozenTable &shape, const QStringList &newColumns)
{
    const QString name = QLatin1String(shape.name);
    const QString temporary = QStringLiteral("tmp_for_copy_") + name;
    // Foreign keys are never on while the schema is upgraded; the check keeps the rebuild sound
    // should that ever change.
    const bool foreignKeys = std::get<qint64>(session.selectValue(QStringLiteral("PRAGMA foreign_keys"))) != 0;
    // Remembered so that the setting is changed and put back just when it was off before.
    const bool legacyAlter = std::get<qint64>(session.selectValue(QStringLiteral("PRAGMA legacy_alter_table"))) != 0;
    if (foreignKeys) {
        session.execute(QStringLiteral("PRAGMA foreign_keys = OFF;"));
    }
    session.transaction([&] {
        QStringList kept;
        // Must run before the DROP, which removes the table's indexes and triggers with it.
        // select() collects all rows first, so no read is still open when the table is dropped.
        for (const Row &row : session.select(
                 QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ?;"), {{SqlValue(name)}})) {
            // Position 2 is the `sql` column. It is NULL for the index SQLite makes by itself for
            // the primary key, and that one comes back with the new CREATE TABLE.
            const auto *sql = std::get_if<QString>(&row.at(2));
            if (sql != nullptr && row.text(QStringLiteral("type")) != QLatin1String("table")) {
                kept.append(*sql);
            }
        }
        session.execute(createFrozen(shape, temporary));
        QStringList carried;
        // A column that is new in this shape has no source in the old table, so it is left out of
        // the copy and takes its default. In the step from 2 to 3, 21 columns less 5 new ones
        // leave 16 to carry.
        for (const FrozenColumn &column : shape.columns) {
            if (!newColumns.contains(QLatin1String(column.name))) {
                carried.append(quoted(column.name));
            }
        }
        const QString list = carried.join(QStringLiteral(", "));
        // The new shape's NOT NULL and CHECK rules apply to each copied row. A row that breaks one
        // makes the statement throw, which undoes the rebuild.
        session.execute(QStringLiteral("INSERT INTO \"") + temporary + QStringLiteral("\" (") + list
            + QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM ") + quoted(shape.name) + QLatin1Char(';'));
        session.execute(QStringLiteral("DROP TABLE ") + quoted(shape.name));
        // In legacy mode the rename changes the table's own definition and leaves other mentions
        // in views and trigger bodies alone. Those already use the final name, which belongs to no
        // table between the DROP and the rename.
        if (!legacyAlter) {
            session.execute(QStringLiteral("pragma legacy_alter_table = 1;"));
        }
        session.execute(QStringLiteral("ALTER TABLE \"") + temporary + QStringLiteral("\" RENAME TO ")
            + quoted(shape.name));
        if (!legacyAlter) {
            session.execute(QStringLiteral("pragma legacy_alter_table = 0;"));
        }
        // The kept statements name the table by its final name, so they can run only once the
        // rename is done.
        for (const QString &sql : kept) {
            session.execute(sql);
        }
    });
    if (foreignKeys) {
        session.execute(QStringLiteral("PRAGMA foreign_keys = ON;"));
    }
}

void stepOneToTwo(SqlSession &session)
{
    session.execute(createFrozen(recurrencesShape()));
    // The columns must be there before the index, which covers two of them. recurrences is created
    // first because recurrence_id refers to it.
    for (const FrozenColumn &column : {dueDate, recurrenceId, recurrenceDate}) {
        session.execute(addColumn("transactions", column));
    }
    session.execute(indexRecurrence);
}

void stepTwoToThree(SqlSession &session)
{
    session.execute(createFrozen(cardsShape()));
    // The list must name exactly the columns version 2 lacks. One left out would be selected from
    // an old table that does not have it, and one too many would lose its stored values.
    rebuildTable(session, transactionsShape(3),
        {QStringLiteral("card_id"), QStringLiteral("invoice_month"), QStringLiteral("installment_group_id"),
            QStringLiteral("installment_number"), QStringLiteral("installment_count")});
}

void stepThreeToFour(SqlSession &session)
{
    session.execute(createFrozen(budgetsShape()));
    session.execute(createFrozen(goalsShape()));
    session.execute(createFrozen(goalEntriesShape()));
}

void stepFourToFive(SqlSession &session)
{
    session.execute(addColumn("transactions", paymentMethod));
}

void writeUserVersion(SqlSession &session, int version)
{
    session.execute(QStringLiteral("pragma user_version = ") + QString::number(version));
}

int readUserVersion(SqlSession &session)
{
    // A file to which no version was written gives 0. SQLite stores the number as a signed 32-bit
    // integer, so the cast to int loses nothing.
    const SqlValue value = session.selectValue(QStringLiteral("PRAGMA user_version;"));
    return static_cast<int>(std::get<qint64>(value));
}

void seedDefaultCategories(SqlSession &session, const Clock &clock)
{
    // The clock is read once, so all seeded rows carry the same creation and update time.
    const DateTime now = clock.nowUtc();
    Batch batch;
    qint64 position = 0;
    for (const DefaultCategory &entry : defaultCategories()) {
        // The ids are random and so differ from one new file to the next. The sort order follows
        // the list, starting at 0.
        auto row = CategoriesCompanion::insert(QUuid::createUuid().toString(QUuid::WithoutBraces), now, now,
            QString::fromUtf8(entry.name), entry.kind, QLatin1String(entry.icon), entry.color);
        row.sortOrder = position++;
        batch.insert(row);
    }
    TransactionContext(session).run(batch);
}

void createNewFile(SqlSession &session, const Clock &clock)
{
    // Tables, categories and version number commit together. After a failure the file still holds
    // version 0 and no tables, so the next open starts the creation again.
    session.transaction([&] {
        for (const QString &sql : creationStatements()) {
            session.execute(sql);
        }
        seedDefaultCategories(session, clock);
        writeUserVersion(session, currentVersion);
    });
}

void upgrade(SqlSession &session, int from)
{
    // Refused before anything is written, so the newer file stays as it was.
    if (from > currentVersion) {
        throw StateError(QStringLiteral("Este perfil foi salvo por uma versão mais nova do app. Atualize o app para abri-lo."),
            QStringLiteral("The schema can only be upgraded, not downgraded: from %1 to %2").arg(from).arg(currentVersion));
    }
    int version = from;
    while (version < currentVersion) {
        // Each step commits by itself. From version 2 the loop runs 2 to 3, 3 to 4 and 4 to 5; if
        // the last one fails, the file stays a complete version 4 and the next open has one step
        // left.
        session.transaction([&] {
            const int next = runMigrationStep(session, version);
            writeUserVersion(session, next);
            version = next;
        });
    }
}

}  // namespace

QStringList creationStatements()
{
    QStringList statements;
    for (const TableDescriptor *table : tables::all) {
        statements.append(createTableStatement(*table));
    }
    // The indexes come last because CREATE INDEX needs its table to exist.
    statements << indexDate << indexAccount << indexRecurrence;
    return statements;
}

// Neither opens a transaction nor stores the version reached. upgrade() does both around it, and
// another caller has to do the same to keep the file and its number in step.
int runMigrationStep(SqlSession &session, int fromVersion)
{
    switch (fromVersion) {
    case 1:
        stepOneToTwo(session);
        return 2;
    case 2:
        stepTwoToThree(session);
        return 3;
    case 3:
        stepThreeToFour(session);
        return 4;
    case 4:
        stepFourToFive(session);
        return 5;
    default:
        // Only a damaged header gives a stored version no release ever wrote (below 1).
        throw ArgumentError(QStringLiteral("O arquivo deste perfil está danificado."),
            QStringLiteral("Unknown migration from ") + QString::number(fromVersion));
    }
}

void openProfileSchema(SqlSession &session, const Clock &clock, const BeforeUpgrade &beforeUpgrade)
{
    const int stored = readUserVersion(session);
    // A new file has no earlier state to keep and a newer one is refused in upgrade(), so neither
    // reaches the callback.
    if (beforeUpgrade && stored != 0 && stored < currentVersion) {
        session.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
        beforeUpgrade(stored);
    }
    if (stored == 0) {
        createNewFile(session, clock);
    } else if (stored != currentVersion) {
        upgrade(session, stored);
    }
    session.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    if (stored != currentVersion) {
        writeUserVersion(session, currentVersion);
    }
}

QStringList frozenSchemaStatements(int version)
{
    if (version < 1 || version > currentVersion) {
        throw ArgumentError(QStringLiteral("Versão de esquema desconhecida."), QStringLiteral("Unknown schema version ") + QString::number(version));
    }
    // Referenced tables come before those that refer to them. Version 1 gives 4 tables and 2
    // indexes, version 3 gives 6 and 3, version 5 gives 9 and 3. `user_version` is not among the
    // statements, so the caller has to set it.
    std::vector<FrozenTable> order{accountsShape(), categoriesShape()};
    if (version >= 3) {
        order.push_back(cardsShape());
    }
    if (version >= 2) {
        order.push_back(recurrencesShape());
    }
    order.push_back(transactionsShape(version));
    if (version >= 4) {
        order.push_back(budgetsShape());
        order.push_back(goalsShape());
        order.push_back(goalEntriesShape());
    }
    order.push_back(appSettingsShape());
    QStringList statements;
    for (const FrozenTable &table : order) {
        statements.append(createFrozen(table));
    }
    statements << indexDate << indexAccount;
    if (version >= 2) {
        statements << indexRecurrence;
    }
    return statements;
}

}  // namespace vorlek::schema
