/*
 * Runs SQL on one SQLite connection and records which rows of which tables each commit changed.
 * execute and the forEachRow methods take a statement from prepare, bind its values and call step
 * until it is done; select and selectValue build on forEachRow. While a statement runs, the update
 * hook collects its rowids, and afterStatement adds them to the innermost entry of `_levels`,
 * which has one entry per open savepoint above a base entry. Once no transaction is open the
 * levels move to `_committed`, where takeCommittedChanges picks them up; rollbacks discard them
 * instead.
 */
#include "data/database/sql_session.h"

#include "data/database/sqlite_exception.h"

#include <sqlite3.h>

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace vorlek {

namespace {

// Texts that change from call to call (lists of bound values) must not fill the cache.
constexpr qsizetype maxCachedStatements = 96;

// Text and blobs are copied because SQLite's pointers last only until the next step or reset. The
// type is read first, since a conversion can change what SQLite reports, and the length after the
// pointer, so that it fits the converted data. NULL ends in the default branch.
SqlValue columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return static_cast<qint64>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(statement, column));
    }
    default:
        return nullptr;
    }
}

}  // namespace

// Shares one QString among the rows of a read that hold the same short text in a column
// (dates, ids of accounts, categories and cards, invoice months, enum names): a large list then
// holds a few hundred strings instead of one per row, which spares allocations while reading and
// cache misses whenever the list is copied. A column that keeps meeting new texts (ids,
// descriptions, stamps) stops being looked up once its table is full.
class TextInterner {
public:
    explicit TextInterner(int columns) : _columns(static_cast<std::size_t>(columns)) {}

    QString text(int column, const char *utf8, int size)
    {
        Column &slot = _columns[static_cast<std::size_t>(column)];
        // The limit counts UTF-8 bytes, not characters. A UUID of 36 characters fits, and longer
        // texts are converted without being stored.
        if (slot.full || size > maxSize) {
            return QString::fromUtf8(utf8, size);
        }
        // The key borrows SQLite's memory, so a lookup allocates nothing. It must not be stored,
        // which is why the insert below makes its own copy of the bytes.
        const QByteArray key = QByteArray::fromRawData(utf8, size);
        const auto found = slot.texts.constFind(key);
        if (found != slot.texts.cend()) {
            return *found;
        }
        QString text = QString::fromUtf8(utf8, size);
        slot.texts.insert(QByteArray(utf8, size), text);
        slot.full = slot.texts.size() >= maxDistinct;
        return text;
    }

private:
    static constexpr int maxSize = 48;
    // The limit holds for each column of a single read, as every read starts with a new interner.
    static constexpr qsizetype maxDistinct = 4096;
    struct Column {
        QHash<QByteArray, QString> texts;
        bool full = false;
    };
    std::vector<Column> _columns;
};

namespace {

// Only text goes through the interner; the other types take the plain conversion above.
SqlValue columnValue(sqlite3_stmt *statement, int column, TextInterner &interner)
{
    if (sqlite3_column_type(statement, column) != SQLITE_TEXT) {
        return columnValue(statement, column);
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return interner.text(column, text, sqlite3_column_bytes(statement, column));
}

// Resets a statement when a call leaves, also by an exception.
class ResetGuard {
public:
    // Create it before binding, so that values are also cleared when a bind fails, and after the
    // shared statement, so that the reset runs while the statement still exists. Without the reset
    // a cached statement could not be bound again, and an unfinished read would stay open.
    explicit ResetGuard(sqlite3_stmt *statement) : _statement(statement) {}
    ~ResetGuard()
    {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    ResetGuard(const ResetGuard &) = delete;
    ResetGuard &operator=(const ResetGuard &) = delete;

private:
    sqlite3_stmt *_statement;
};

}  // namespace

RowReader::RowReader(sqlite3_stmt *statement, TextInterner &interner)
    : _statement(statement), _interner(interner), _types(static_cast<std::size_t>(sqlite3_column_count(statement))),
      _texts(_types.size())
{
}

// Has to run after each step and before the row is used. It drops the text views of the previous
// row, whose memory is no longer valid, and notes the types before a text access can convert a
// value.
void RowReader::readTypes()
{
    std::fill(_texts.begin(), _texts.end(), std::string_view());
    for (std::size_t column = 0; column < _types.size(); ++column) {
        switch (sqlite3_column_type(_statement, static_cast<int>(column))) {
        case SQLITE_INTEGER: _types[column] = Type::integer; break;
        case SQLITE_FLOAT: _types[column] = Type::real; break;
        case SQLITE_TEXT: _types[column] = Type::text; break;
        case SQLITE_BLOB: _types[column] = Type::blob; break;
        default: _types[column] = Type::null;
        }
    }
}

qint64 RowReader::integer(int column) const
{
    // SQLite converts whatever it finds, so NULL reads as 0. Check the type first where that
    // matters.
    return sqlite3_column_int64(_statement, column);
}

std::string_view RowReader::utf8(int column) const
{
    // The view is fetched at first use and kept for the row, and it must not outlive that row. A
    // NULL column gives an empty view with a null pointer, so it is simply asked for again.
    std::string_view &known = _texts[static_cast<std::size_t>(column)];
    if (known.data() == nullptr) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(_statement, column));
        known = {text, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column))};
    }
    return known;
}

QString RowReader::text(int column) const
{
    const std::string_view bytes = utf8(column);
    return _interner.text(column, bytes.data(), static_cast<int>(bytes.size()));
}

SqlValue RowReader::value(int column) const
{
    return columnValue(_statement, column, _interner);
}

// SQLite keeps one hook of each kind per connection and gets `this` as its argument. The session
// must therefore stay at its address, and a second session on the same handle would take the hooks
// over.
SqlSession::SqlSession(sqlite3 *handle) : _handle(handle)
{
    sqlite3_rollback_hook(_handle, &SqlSession::onRollback, this);
    sqlite3_update_hook(_handle, &SqlSession::onUpdate, this);
}

SqlSession::Prepared::~Prepared()
{
    sqlite3_finalize(statement);
}

SqlSession::~SqlSession()
{
    // Cached statements have to be finalized before the connection is closed, which this class
    // leaves to the owner of the handle. The hooks go too, as they point to this object.
    _cache.clear();
    sqlite3_rollback_hook(_handle, nullptr, nullptr);
    sqlite3_update_hook(_handle, nullptr, nullptr);
    sqlite3_set_authorizer(_handle, nullptr, nullptr);
}

int SqlSession::authorize(void *self, int action, const char *a, const char *, const char *, const char *)
{
    // SQLite calls this while compiling, with the table name in `a` for these three actions. It
    // refuses nothing and just notes the tables the statement can write, leaving out SQLite's own.
    if ((action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) && a != nullptr
        && std::strncmp(a, "sqlite_", 7) != 0) {
        static_cast<SqlSession *>(self)->_preparing.insert(QString::fromUtf8(a));
    }
    return SQLITE_OK;
}

void SqlSession::onRollback(void *self)
{
    // Reached for a full rollback, including one SQLite does by itself after an error. ROLLBACK TO
    // does not call the hook, so transaction() drops a savepoint's level itself.
    static_cast<SqlSession *>(self)->dropOpenWrites();
}

void SqlSession::onUpdate(void *self, int, const char *, const char *table, long long rowid)
{
    if (table == nullptr || std::strncmp(table, "sqlite_", 7) == 0) {
        return;
    }
    auto *session = static_cast<SqlSession *>(self);
    // Rows wait here and not in a level because the statement can still fail. Calls are counted
    // apart from the rows, since the count is later compared with the number of changes.
    ++session->_statementHookCalls;
    session->_statementRows[QString::fromUtf8(table)].add(rowid);
}

void SqlSession::dropOpenWrites()
{
    // One empty level always stays, so `_levels.back()` is valid outside a transaction too.
    _levels.assign(1, ChangeSet{});
}

// Equal text gives the same statement, so a row callback must not run the text that is being read.
// The shared pointer keeps a running statement alive when a nested call empties the cache.
std::shared_ptr<SqlSession::Prepared> SqlSession::prepare(const QString &sql)
{
    const auto found = _cache.constFind(sql);
    if (found != _cache.constEnd()) {
        return *found;
    }
    if (_cache.size() >= maxCachedStatements) {
        _cache.clear();
    }
    const QByteArray text = sql.toUtf8();
    auto shared = std::make_shared<Prepared>();
    Prepared &prepared = *shared;
    // A compile that failed earlier may have left names behind.
    _preparing.clear();
    sqlite3_set_authorizer(_handle, &SqlSession::authorize, this);
    // Just the first statement of the text is compiled, so each call must hold a single one.
    const int rc = sqlite3_prepare_v2(_handle, text.constData(), static_cast<int>(text.size()), &prepared.statement,
        nullptr);
    sqlite3_set_authorizer(_handle, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        throwError();
    }
    // Text that is blank or just a comment compiles without an error but gives no statement.
    if (prepared.statement == nullptr) {
        throw SqliteException(SQLITE_MISUSE, QStringLiteral("Empty statement"));
    }
    prepared.writes = std::exchange(_preparing, {});
    QStringList names;
    const int count = sqlite3_column_count(prepared.statement);
    for (int i = 0; i < count; ++i) {
        names.append(QString::fromUtf8(sqlite3_column_name(prepared.statement, i)));
    }
    prepared.columnNames = std::make_shared<const QStringList>(std::move(names));
    // Stored after all checks, so a text that fails is compiled again at the next call.
    _cache.insert(sql, shared);
    return shared;
}

void SqlSession::bind(sqlite3_stmt *statement, std::span<const SqlValue> args)
{
    // SQLite would treat a parameter without a value as NULL, so a wrong count is refused before
    // anything runs.
    if (static_cast<int>(args.size()) != sqlite3_bind_parameter_count(statement)) {
        throw SqliteException(SQLITE_RANGE,
            QStringLiteral("Statement expects %1 values, %2 given")
                .arg(sqlite3_bind_parameter_count(statement))
                .arg(args.size()));
    }
    int index = 1;
    for (const SqlValue &arg : args) {
        int rc = SQLITE_OK;
        if (const auto *number = std::get_if<qint64>(&arg)) {
            rc = sqlite3_bind_int64(statement, index, *number);
        } else if (const auto *real = std::get_if<double>(&arg)) {
            rc = sqlite3_bind_double(statement, index, *real);
        } else if (const auto *text = std::get_if<QString>(&arg)) {
            // The length is in bytes, two per UTF-16 unit: "abc" gives 6. SQLITE_TRANSIENT makes
            // SQLite take a copy, so the arguments need not outlive the call.
            rc = sqlite3_bind_text16(statement, index, text->utf16(), static_cast<int>(text->size() * 2),
                SQLITE_TRANSIENT);
        } else if (const auto *bytes = std::get_if<QByteArray>(&arg)) {
            rc = sqlite3_bind_blob(statement, index, bytes->constData(), static_cast<int>(bytes->size()),
                SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(statement, index);
        }
        if (rc != SQLITE_OK) {
            throwError();
        }
        ++index;
    }
}

int SqlSession::step(const Prepared &prepared)
{
    const int rc = sqlite3_step(prepared.statement);
    if (rc == SQLITE_ROW) {
        return rc;
    }
    // Runs before the throw as well, so that the rows of a failed statement do not count towards
    // the next one.
    afterStatement(prepared, rc == SQLITE_DONE);
    if (rc != SQLITE_DONE) {
        throwError();
    }
    return rc;
}

void SqlSession::afterStatement(const Prepared &prepared, bool succeeded)
{
    ChangeSet rows = std::exchange(_statementRows, {});
    const qint64 hookCalls = std::exchange(_statementHookCalls, 0);
    // SQLite keeps the count of the last writing statement, so after a read it would report an old
    // number. Statements that write no table therefore count as 0.
    const qint64 changes = prepared.writes.isEmpty() ? 0 : sqlite3_changes64(_handle);
    if (succeeded && changes > 0) {
        // Fewer rows named than changed: SQLite took a shortcut that skips the hook.
        const bool unnamedRows = hookCalls < changes;
        for (const QString &table : prepared.writes) {
            if (unnamedRows) {
                rows[table].markAll();
            }
        }
        unite(_levels.back(), rows);
    }
    // Autocommit is on again after a COMMIT or a statement outside a transaction, so the collected
    // writes are now permanent. After a ROLLBACK the hook has already emptied the levels and
    // nothing moves.
    if (sqlite3_get_autocommit(_handle) != 0) {
        for (const ChangeSet &level : _levels) {
            unite(_committed, level);
        }
        dropOpenWrites();
    }
}

void SqlSession::throwError() const
{
    throw SqliteException(sqlite3_extended_errcode(_handle), QString::fromUtf8(sqlite3_errmsg(_handle)));
}

qint64 SqlSession::execute(const QString &sql, std::span<const SqlValue> args)
{
    const auto shared = prepare(sql);
    const Prepared &prepared = *shared;
    const ResetGuard guard(prepared.statement);
    bind(prepared.statement, args);
    while (step(prepared) == SQLITE_ROW) {
    }
    return prepared.writes.isEmpty() ? 0 : sqlite3_changes64(_handle);
}

void SqlSession::forEachRow(const QString &sql, std::span<const SqlValue> args,
    const std::function<void(std::vector<SqlValue> &values)> &onRow)
{
    const auto shared = prepare(sql);
    const Prepared &prepared = *shared;
    const ResetGuard guard(prepared.statement);
    bind(prepared.statement, args);
    const int count = sqlite3_column_count(prepared.statement);
    std::vector<SqlValue> values(static_cast<std::size_t>(count));
    TextInterner interner(count);
    while (step(prepared) == SQLITE_ROW) {
        for (int i = 0; i < count; ++i) {
            // The vector is reused and every element is assigned anew for each row, so the
            // callback may move values out of it.
            values[static_cast<std::size_t>(i)] = columnValue(prepared.statement, i, interner);
        }
        onRow(values);
    }
}

void SqlSession::forEachRow(const QString &sql, std::span<const SqlValue> args,
    const std::function<void(const RowReader &row)> &onRow)
{
    const auto shared = prepare(sql);
    const Prepared &prepared = *shared;
    const ResetGuard guard(prepared.statement);
    bind(prepared.statement, args);
    TextInterner interner(sqlite3_column_count(prepared.statement));
    RowReader reader(prepared.statement, interner);
    while (step(prepared) == SQLITE_ROW) {
        // One reader serves all rows, so the callback must not keep it or its views beyond its own
        // call.
        reader.readTypes();
        onRow(reader);
    }
}

std::vector<Row> SqlSession::select(const QString &sql, std::span<const SqlValue> args)
{
    std::vector<Row> rows;
    // The names are taken first so that all rows can share one list. forEachRow then finds the
    // same statement in the cache.
    std::shared_ptr<const QStringList> names = prepare(sql)->columnNames;
    forEachRow(sql, args, [&](std::vector<SqlValue> &values) { rows.emplace_back(names, values); });
    return rows;
}

SqlValue SqlSession::selectValue(const QString &sql, std::span<const SqlValue> args)
{
    SqlValue first = nullptr;
    bool seen = false;
    // The remaining rows are read and ignored, which lets the statement run to its end. No row and
    // a NULL value both give nullptr.
    forEachRow(sql, args, [&](std::vector<SqlValue> &values) {
        if (!seen && !values.empty()) {
            first = values.front();
        }
        seen = true;
    });
    return first;
}

qint64 SqlSession::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(_handle);
}

bool SqlSession::inTransaction() const
{
    return sqlite3_get_autocommit(_handle) == 0;
}

void SqlSession::transaction(const std::function<void()> &body)
{
    if (!inTransaction()) {
        execute(QStringLiteral("BEGIN"));
        try {
            body();
            execute(QStringLiteral("COMMIT"));
        } catch (...) {
            // SQLite may have rolled back by itself already. A second ROLLBACK would then fail and
            // hide the first error. A COMMIT that fails also ends up here.
            if (inTransaction()) {
                execute(QStringLiteral("ROLLBACK"));
            }
            throw;
        }
        return;
    }
    // The depth keeps nested names apart: vorlek_1 holds vorlek_2, and so on.
    const QString name = QStringLiteral("vorlek_%1").arg(++_savepointDepth);
    execute(QStringLiteral("SAVEPOINT ") + name);
    _levels.emplace_back();
    const std::size_t level = _levels.size();
    // Leaves the savepoint's level: its writes join the level below, or are dropped. A full
    // rollback inside the body has already dropped every level.
    const auto leaveLevel = [&](bool keep) {
        // For the first nested call `level` is 2: its writes sit at index 1 and join index 0.
        // After a full rollback just one level is left, and 1 < 2 ends it here.
        if (_levels.size() < level) {
            return;
        }
        ChangeSet writes = std::move(_levels[level - 1]);
        _levels.resize(level - 1);
        if (keep) {
            unite(_levels.back(), writes);
        }
    };
    try {
        body();
        leaveLevel(true);
        execute(QStringLiteral("RELEASE ") + name);
        --_savepointDepth;
    } catch (...) {
        --_savepointDepth;
        leaveLevel(false);
        if (inTransaction()) {
            // ROLLBACK TO undoes the work but leaves the savepoint open, so the RELEASE has to
            // follow. The outer transaction goes on if its body catches the exception.
            execute(QStringLiteral("ROLLBACK TO ") + name);
            execute(QStringLiteral("RELEASE ") + name);
        }
        throw;
    }
}

ChangeSet SqlSession::takeCommittedChanges()
{
    // Hands each change out once. Writes of a transaction that is still open are not included.
    return std::exchange(_committed, {});
}

void SqlSession::forgetWrites()
{
    // Clears just the record of changes, both open and committed; the rows in the database stay as
    // they are.
    dropOpenWrites();
    _committed.clear();
}

}  // namespace vorlek
