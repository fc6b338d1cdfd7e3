// A profile database row as a list read meets it: a damaged or altered profile file can hold
// any value of any type in any column. The input is a table name and one value per column,
// separated by 0x1F, each written as its type and its text: "n" NULL, "i" an integer, "r" a real,
// "t" a text, "x" a text of any bytes, "b" a blob. The row is stored in a table of that name
// whose columns have no type (so SQLite keeps each value as given) and read back by the typed
// select the program runs. It gives the table's record or leaves the row out, noting a
// FormatError or ArgumentError; a record read is written back (or refused with an ArgumentError)
// and read again the same, and its JSON form is stable after one round.
#include "core/errors.h"
#include "data/database/record_codec.h"
#include "data/database/sql_session.h"
#include "data/database/transaction_context.h"
#include "support.h"

#include <sqlite3.h>

#include <QStringList>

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

// The table as a file altered from outside may hold it: its columns without type or constraint.
void recreateUntyped(const vorlek::TableDescriptor &table)
{
    const QString name = QLatin1Char('"') + QLatin1String(table.sqlName) + QLatin1Char('"');
    QStringList columns;
    for (const vorlek::ColumnDescriptor &column : table.columns) {
        columns << QLatin1Char('"') + QLatin1String(column.sqlName) + QLatin1Char('"');
    }
    session().execute(QStringLiteral("DROP TABLE IF EXISTS ") + name);
    session().execute(QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

// Replaces the table's one row: "INSERT INTO t VALUES (?1, CAST(?2 AS TEXT), …)", so each cell is
// stored with its own storage class.
void storeRow(const vorlek::TableDescriptor &table, const std::vector<SqlValue> &values, const std::vector<bool> &castToText)
{
    QString placeholders;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QString slot = QLatin1Char('?') + QString::number(i + 1);
        placeholders += (i > 0 ? QStringLiteral(", ") : QString())
            + (castToText[i] ? QStringLiteral("CAST(") + slot + QStringLiteral(" AS TEXT)") : slot);
    }
    const QString name = QLatin1Char('"') + QLatin1String(table.sqlName) + QLatin1Char('"');
    session().execute(QStringLiteral("DELETE FROM ") + name);
    session().execute(QStringLiteral("INSERT INTO ") + name + QStringLiteral(" VALUES (") + placeholders + QLatin1Char(')'), values);
}

// The table's one row as a list read gives it: the record, or none with the row noted.
template<typename R>
std::optional<R> readStored()
{
    vorlek::TransactionContext tx(session());
    const std::vector<R> records = tx.select<R>();
    const auto &unreadable = tx.unreadableRows();
    if (records.size() + unreadable.size() != 1) {
        vorlek::fuzz::fail();
    }
    if (!unreadable.empty()) {
        // A refusal is one of the codec's errors; anything else escapes and stops the run.
        try {
            std::rethrow_exception(unreadable.front().error);
        } catch (const vorlek::FormatError &) {
        } catch (const vorlek::ArgumentError &) {
        }
        return std::nullopt;
    }
    return records.front();
}

template<typename R>
void check(const std::vector<Cell> &cells)
{
    const vorlek::TableDescriptor &table = vorlek::RecordTraits<R>::table;
    recreateUntyped(table);
    std::vector<SqlValue> values;
    std::vector<bool> castToText;
    for (const Cell &cell : cells) {
        values.push_back(cell.value);
        castToText.push_back(cell.castToText);
    }
    storeRow(table, values, castToText);
    const std::optional<R> typed = readStored<R>();
    if (!typed) {
        return;
    }

    // Written back as a write sends it, then read again. A local stamp whose offset is no whole
    // number of minutes (local mean time, before 1914 here) is refused by every write, as it
    // must be.
    std::vector<SqlValue> written;
    try {
        for (auto &column : vorlek::codec::recordColumns(*typed)) {
            written.push_back(std::move(column.second));
        }
    } catch (const vorlek::ArgumentError &) {
        written.clear();
    }
    if (!written.empty()) {
        storeRow(table, written, std::vector<bool>(written.size(), false));
        if (readStored<R>() != typed) {
            vorlek::fuzz::fail();
        }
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
