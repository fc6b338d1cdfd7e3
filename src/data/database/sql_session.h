#pragma once

#include "data/database/change_set.h"
#include "data/database/sql_value.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vorlek {

class ReadHelper;
class TextInterner;

// The current row of a running select, read column by column straight from the statement, for
// typed reads that build their records without an intermediate value per column.
class RowReader {
public:
    enum class Type { null, integer, real, text, blob };

    RowReader(sqlite3_stmt *statement, TextInterner &interner);

    // The column's storage class in the current row, as stepped (before any conversion a read
    // of another type makes).
    Type type(int column) const { return _types[static_cast<std::size_t>(column)]; }
    qint64 integer(int column) const;
    // The text of a column as its UTF-8 bytes, valid until the next step.
    std::string_view utf8(int column) const;
    // The text of a column; a short text repeated in a column is shared between rows.
    QString text(int column) const;
    // The column as a value of any type.
    SqlValue value(int column) const;

private:
    friend class SqlSession;
    // After each step: one look at every column's type, which the codec asks for several times.
    void readTypes();

    sqlite3_stmt *_statement;
    TextInterner &_interner;
    std::vector<Type> _types;
    // Each text column's bytes once asked for in the current row (null until then): a pass
    // looks at a column's text more than once, and each look is two calls into SQLite.
    mutable std::vector<std::string_view> _texts;
};

// The synchronous SQLite interface of the connection's worker thread: prepare, bind, step and
// read, with every value bound. It also keeps the rows written since the last commit, per table:
// the update hook names each rowid, and a statement that changed more rows than the hook named
// ("DELETE FROM t" without WHERE, whose tables the authorizer finds when it is prepared) counts
// as a change of every row. Writes are kept per savepoint level: ROLLBACK TO drops that level's,
// a rollback drops them all, so only what was committed is announced.
// Only the worker thread ever touches a session.
class SqlSession {
public:
    explicit SqlSession(sqlite3 *handle);
    ~SqlSession();
    SqlSession(const SqlSession &) = delete;
    SqlSession &operator=(const SqlSession &) = delete;

    // Runs a statement to its end and returns the number of rows it changed.
    qint64 execute(const QString &sql, std::span<const SqlValue> args = {});
    // Runs a select and calls onRow with each row's values (the buffer is reused between rows).
    void forEachRow(const QString &sql, std::span<const SqlValue> args,
        const std::function<void(std::vector<SqlValue> &values)> &onRow);
    // Runs a select and calls onRow with a reader of each row.
    void forEachRow(const QString &sql, std::span<const SqlValue> args, const std::function<void(const RowReader &row)> &onRow);
    std::vector<Row> select(const QString &sql, std::span<const SqlValue> args = {});
    // The first column of the first row, or NULL when there is no row.
    SqlValue selectValue(const QString &sql, std::span<const SqlValue> args = {});

    qint64 lastInsertRowId() const;
    bool inTransaction() const;

    // Runs body between BEGIN and COMMIT (ROLLBACK when it throws); inside a transaction it
    // runs inside a savepoint instead, so that blocks nest.
    void transaction(const std::function<void()> &body);

    // The writes committed since the last call; the worker publishes them.
    ChangeSet takeCommittedChanges();
    // Forgets every recorded write (used once the schema set-up has run).
    void forgetWrites();

    sqlite3 *handle() const { return _handle; }

    // The connection's second reader of a large file, or null: a pass over every row may hand it
    // half of them (ReadHelper).
    ReadHelper *readHelper() const { return _readHelper; }
    void setReadHelper(ReadHelper *helper) { _readHelper = helper; }

private:
    // Shared, so that a statement evicted from the cache while it runs stays valid.
    struct Prepared {
        sqlite3_stmt *statement = nullptr;
        QSet<QString> writes;
        std::shared_ptr<const QStringList> columnNames;
        Prepared() = default;
        Prepared(const Prepared &) = delete;
        Prepared &operator=(const Prepared &) = delete;
        ~Prepared();
    };

    std::shared_ptr<Prepared> prepare(const QString &sql);
    void bind(sqlite3_stmt *statement, std::span<const SqlValue> args);
    int step(const Prepared &prepared);
    void afterStatement(const Prepared &prepared, bool succeeded);
    [[noreturn]] void throwError() const;

    static int authorize(void *self, int action, const char *a, const char *b, const char *db, const char *trigger);
    static void onRollback(void *self);
    static void onUpdate(void *self, int action, const char *db, const char *table, long long rowid);
    void dropOpenWrites();

    sqlite3 *_handle;
    QHash<QString, std::shared_ptr<Prepared>> _cache;
    QSet<QString> _preparing;  // write targets reported while a statement is prepared
    ChangeSet _statementRows;  // rows the update hook named during the running statement
    qint64 _statementHookCalls = 0;
    // Writes of the open transaction: [0] outside any savepoint, one more level per savepoint.
    std::vector<ChangeSet> _levels{1};
    ChangeSet _committed;
    int _savepointDepth = 0;
    ReadHelper *_readHelper = nullptr;
};

}  // namespace vorlek
