// A profile database row as the record codec reads it: a damaged or altered profile file can
// hold any value of any type in any column. The input is a table name and one value per column,
// separated by 0x1F, each written as its type and its text: "n" NULL, "i" an integer, "r" a real,
// "t" a text, "x" a text of any bytes, "b" a blob. The row comes out of a real statement.
// It gives the table's record or a FormatError or ArgumentError. The typed reader and the reader
// over values agree; a record read is written back (or refused with an ArgumentError) and read
// again the same, and its JSON form is stable after one round.
#include "core/errors.h"
#include "data/database/record_codec.h"
#include "data/database/sql_session.h"
#include "support.h"

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using vorlek::SqlValue;

struct Cell {
    SqlValue value;
    bool castToText = false;
};

Cell cellOf(const QByteArray &field)
{
    const char type = field.isEmpty() ? 'n' : field.front();
    const QByteArray text = field.mid(1);
    switch (type) {
    case 'i': return {text.toLongLong()};
    case 'r': return {text.toDouble()};
    case 't': return {QString::fromUtf8(text)};
    case 'x': return {text, true};
    case 'b': return {text};
    default: return {nullptr};
    }
}

class Database {
public:
    Database()
    {
        sqlite3 *handle = nullptr;
        sqlite3_open(":memory:", &handle);
        _handle.reset(handle);
        _session = std::make_unique<vorlek::SqlSession>(handle);
    }
    vorlek::SqlSession &session() { return *_session; }

private:
    struct Close {
        void operator()(sqlite3 *handle) const { sqlite3_close(handle); }
    };
    std::unique_ptr<sqlite3, Close> _handle;
    std::unique_ptr<vorlek::SqlSession> _session;
};

vorlek::SqlSession &session()
{
    static Database database;
    return database.session();
}

// "SELECT ?1, CAST(?2 AS TEXT), …" over the cells: each comes back with its own storage class.
QString selectOf(const std::vector<Cell> &cells)
{
    QString sql = QStringLiteral("SELECT ");
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const QString slot = QLatin1Char('?') + QString::number(i + 1);
        sql += (i > 0 ? QStringLiteral(", ") : QString()) + (cells[i].castToText ? QStringLiteral("CAST(") + slot + QStringLiteral(" AS TEXT)") : slot);
    }
    return sql;
}

template<typename R>
std::optional<R> typedRead(const QString &sql, const std::vector<SqlValue> &args)
{
    std::optional<R> record;
    session().forEachRow(sql, args, [&record](const vorlek::RowReader &row) { record = vorlek::codec::recordFromRow<R>(row); });
    return record;
}

template<typename R>
void check(const std::vector<Cell> &cells)
{
    const QString sql = selectOf(cells);
    std::vector<SqlValue> args;
    for (const Cell &cell : cells) {
        args.push_back(cell.value);
    }
    std::optional<R> typed;
    bool typedRefused = false;
    try {
        typed = typedRead<R>(sql, args);
    } catch (const vorlek::FormatError &) {
        typedRefused = true;
    } catch (const vorlek::ArgumentError &) {
        typedRefused = true;
    }
    std::optional<R> fromValues;
    try {
        session().forEachRow(sql, args, [&fromValues](std::vector<SqlValue> &values) {
            fromValues = vorlek::codec::recordFromValues<R>(values);
        });
    } catch (const vorlek::FormatError &) {
    } catch (const vorlek::ArgumentError &) {
    }
    if (typed != fromValues || (typedRefused == typed.has_value())) {
        vorlek::fuzz::fail();
    }
    if (!typed) {
        return;
    }

    // Written back as a write sends it, then read by the same statement. A local stamp whose
    // offset is no whole number of minutes (local mean time, before 1914 here) is refused by
    // every write, as it must be.
    std::vector<SqlValue> written;
    try {
        for (auto &column : vorlek::codec::recordColumns(*typed)) {
            written.push_back(std::move(column.second));
        }
    } catch (const vorlek::ArgumentError &) {
        written.clear();
    }
    if (!written.empty() && typedRead<R>(selectOf(std::vector<Cell>(written.size())), written) != typed) {
        vorlek::fuzz::fail();
    }

    // Backups and the cloud copy carry the JSON form; zoneless local stamps may move within a
    // repeated daylight-saving hour on the first round, so the second must be stable.
    using vorlek::JsonDateTimes;
    const R once = vorlek::codec::recordFromJson<R>(vorlek::codec::recordToJson(*typed, JsonDateTimes::isoText));
    const R twice = vorlek::codec::recordFromJson<R>(vorlek::codec::recordToJson(once, JsonDateTimes::isoText));
    if (twice != once) {
        vorlek::fuzz::fail();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> fields = vorlek::fuzz::bytesOf(data, size).split('\x1f');
    const QByteArray table = fields.front();
    const std::size_t count = static_cast<std::size_t>(fields.size()) - 1;
    std::vector<Cell> cells;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        cells.push_back(cellOf(fields[i]));
    }
    const auto columnsOf = [](const vorlek::TableDescriptor &descriptor) { return descriptor.columns.size(); };
    namespace tables = vorlek::tables;
    if (table == "accounts" && count == columnsOf(tables::accounts)) {
        check<vorlek::Account>(cells);
    } else if (table == "categories" && count == columnsOf(tables::categories)) {
        check<vorlek::Category>(cells);
    } else if (table == "cards" && count == columnsOf(tables::cards)) {
        check<vorlek::CreditCard>(cells);
    } else if (table == "recurrences" && count == columnsOf(tables::recurrences)) {
        check<vorlek::Recurrence>(cells);
    } else if (table == "transactions" && count == columnsOf(tables::transactions)) {
        check<vorlek::TransactionRecord>(cells);
    } else if (table == "budgets" && count == columnsOf(tables::budgets)) {
        check<vorlek::Budget>(cells);
    } else if (table == "goals" && count == columnsOf(tables::goals)) {
        check<vorlek::Goal>(cells);
    } else if (table == "goal_entries" && count == columnsOf(tables::goalEntries)) {
        check<vorlek::GoalEntry>(cells);
    } else if (table == "app_settings" && count == columnsOf(tables::appSettings)) {
        check<vorlek::AppSetting>(cells);
    }
    return 0;
}
