/*
 * Builds SQL text from table descriptors, column slots and queries, and runs it on the context's
 * one session. The typed templates of the class encode and validate rows first, then call these
 * untyped helpers. Table and column names come quoted from the descriptors, while filter and order
 * texts are copied in as they stand; values travel separately as arguments bound to ? marks, so
 * arguments must be collected in the order their marks appear. Rows that could not be decoded
 * gather in a list shared by all reads of the context, which reads of one row compare before and
 * after.
 */
#include "data/database/transaction_context.h"

#include "data/database/batch.h"

#include <algorithm>

namespace vorlek {

namespace {

QString quoted(const char *name)
{
    return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"');
}

// With an empty filter the query's arguments are dropped too, because the statement then has no
// marks for them. Otherwise they go behind those already collected, which suits a WHERE that
// follows the SET marks of an update.
void appendFilter(QString &sql, std::vector<SqlValue> &args, const Query &query)
{
    if (!query.where.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + query.where;
        args.insert(args.end(), query.args.begin(), query.args.end());
    }
}

void appendOrderAndLimit(QString &sql, const Query &query)
{
    if (!query.orderBy.isEmpty()) {
        sql += QStringLiteral(" ORDER BY ") + query.orderBy;
    }
    if (query.limit) {
        sql += QStringLiteral(" LIMIT ") + QString::number(*query.limit);
    }
}

}  // namespace

// `values` needs a slot for every column of the table, since it is indexed without a size check.
// An absent slot leaves its column out of the statement, so the database's default applies.
qint64 TransactionContext::insertValues(const TableDescriptor &table, const Values &values, Conflict conflict)
{
    QString names;
    QString marks;
    std::vector<SqlValue> args;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (!values[i]) {
            continue;
        }
        if (!args.empty()) {
            names += QStringLiteral(", ");
            marks += QStringLiteral(", ");
        }
        names += quoted(table.columns[i].sqlName);
        marks += QLatin1Char('?');
        args.push_back(*values[i]);
    }
    QString sql = QStringLiteral("INSERT INTO ") + quoted(table.sqlName);
    // `+` binds tighter than `?:`, so the whole column and value list belongs to the second
    // branch. An empty pair of lists would be a syntax error in SQLite, hence DEFAULT VALUES.
    sql += args.empty() ? QStringLiteral(" DEFAULT VALUES")
                        : QStringLiteral(" (") + names + QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
    // With id and name present this adds ON CONFLICT("id") DO UPDATE SET "id" = excluded."id",
    // "name" = excluded."name". `excluded` is the row that failed to go in, so nothing is bound
    // twice. Absent columns keep their stored values.
    if (conflict == Conflict::update && !args.empty()) {
        sql += QStringLiteral(" ON CONFLICT(") + quoted(table.primaryKey) + QStringLiteral(") DO UPDATE SET ");
        bool first = true;
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            if (!values[i]) {
                continue;
            }
            if (!first) {
                sql += QStringLiteral(", ");
            }
            first = false;
            const QString column = quoted(table.columns[i].sqlName);
            sql += column + QStringLiteral(" = excluded.") + column;
        }
    }
    _session.execute(sql, args);
    return _session.lastInsertRowId();
}

qint64 TransactionContext::updateValues(const TableDescriptor &table, const Values &values, const Query &where)
{
    QString sql = QStringLiteral("UPDATE ") + quoted(table.sqlName) + QStringLiteral(" SET ");
    std::vector<SqlValue> args;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (!values[i]) {
            continue;
        }
        if (!args.empty()) {
            sql += QStringLiteral(", ");
        }
        sql += quoted(table.columns[i].sqlName) + QStringLiteral(" = ?");
        args.push_back(*values[i]);
    }
    // An UPDATE with nothing after SET would not parse, so a row without present columns ends here
    // and no statement runs.
    if (args.empty()) {
        return 0;
    }
    appendFilter(sql, args, where);
    return _session.execute(sql, args);
}

qint64 TransactionContext::deleteRows(const TableDescriptor &table, const Query &where)
{
    QString sql = QStringLiteral("DELETE FROM ") + quoted(table.sqlName);
    std::vector<SqlValue> args;
    appendFilter(sql, args, where);
    return _session.execute(sql, args);
}

// Order and limit are ignored: a query limited to 10 that matches 25 rows counts 25. COUNT(*)
// gives one integer even for no match, which is what `std::get` relies on.
qint64 TransactionContext::countRows(const TableDescriptor &table, const Query &query)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + quoted(table.sqlName);
    std::vector<SqlValue> args;
    appendFilter(sql, args, query);
    const SqlValue value = _session.selectValue(sql, args);
    return std::get<qint64>(value);
}

qsizetype TransactionContext::rowCountEstimate(const TableDescriptor &table)
{
    const SqlValue largest = _session.selectValue(QStringLiteral("SELECT max(rowid) FROM ") + quoted(table.sqlName));
    // max(rowid) is NULL for an empty table, so the pointer is null and the estimate 0. Rowids 1
    // to 10 with three deleted give 10, and a single row with rowid 9000000 gives the cap.
    const auto *rowid = std::get_if<qint64>(&largest);
    // Rowids far above the row count (ids chosen by hand) must not reserve a huge list.
    constexpr qint64 cap = 4'000'000;
    return rowid && *rowid > 0 ? static_cast<qsizetype>(std::min(*rowid, cap)) : 0;
}

QString TransactionContext::columnList(const TableDescriptor &table)
{
    QString list;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i > 0) {
            list += QStringLiteral(", ");
        }
        list += quoted(table.columns[i].sqlName);
    }
    return list;
}

// Selecting the rowid moves the record's columns one place to the right, so callbacks decode from
// column 1 with it and from column 0 without it.
void TransactionContext::readRows(const TableDescriptor &table, const Query &query, bool withRowid,
    const std::function<void(const RowReader &row)> &onRow)
{
    QString sql = (withRowid ? QStringLiteral("SELECT rowid, ") : QStringLiteral("SELECT ")) + columnList(table);
    sql += QStringLiteral(" FROM ") + quoted(table.sqlName);
    std::vector<SqlValue> args;
    appendFilter(sql, args, query);
    appendOrderAndLimit(sql, query);
    _session.forEachRow(sql, args, onRow);
}

// Must be called inside a catch block, as `readOrNote` does: elsewhere `std::current_exception` is
// null and could not be rethrown later.
void TransactionContext::noteUnreadable(const TableDescriptor &table, qint64 rowid)
{
    _unreadable.push_back(UnreadableRow{table.sqlName, rowid, std::current_exception()});
}

void TransactionContext::rethrowUnreadableSince(std::size_t noted) const
{
    if (_unreadable.size() > noted) {
        // `noted` is the list's size before the read, so it is also the index of the first newer
        // entry: with 2 before and 3 now, entry 2 is thrown.
        std::rethrow_exception(_unreadable[noted].error);
    }
}

void TransactionContext::throwRowCount(qsizetype count, bool exactlyOne)
{
    // None is a row gone meanwhile (deleted on another computer); several under one key, damage.
    const QString message = count == 0 ? QStringLiteral("O registro não foi encontrado.") : damagedEntryMessage();
    throw StateError(message, exactlyOne ? QStringLiteral("Expected exactly one row, got %1").arg(count)
                                         : QStringLiteral("Expected at most one row, got %1").arg(count));
}

std::vector<Row> TransactionContext::customSelect(const QString &sql, const std::vector<SqlValue> &args)
{
    return _session.select(sql, args);
}

qint64 TransactionContext::customStatement(const QString &sql, const std::vector<SqlValue> &args)
{
    return _session.execute(sql, args);
}

void TransactionContext::run(const Batch &batch)
{
    _session.transaction([&] {
        // Each step gets this same context, so its statements use the same session. A step that
        // throws ends the loop, and later steps do not run.
        for (const auto &step : batch._steps) {
            step(*this);
        }
    });
}

}  // namespace vorlek
