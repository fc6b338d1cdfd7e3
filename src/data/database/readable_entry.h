#pragma once

#include <QString>

#include <array>
#include <optional>

struct sqlite3;

namespace vorlek {

class RowReader;
struct TableDescriptor;

// What the record reader accepts of a transaction row, as an SQL condition over its bare
// columns: a row failing it is left out of the buckets and the windows as it is of the lists.
// Every figure pass evaluates it on every row, so it is one SQL function, entry_readable, which
// the connection registers: the same test written as SQL (typeof calls and IN lists, which
// SQLite answers through a temporary table per list) costs more than reading the row.
QString readableEntryCondition();

void registerReadableEntryFunction(sqlite3 *handle);

// The same test over a row being read, for a pass that reads the columns anyway: where each of
// the columns it looks at stands in a row that holds `table`'s columns from `first` on (none
// when the table lacks one), and the test over such a row.
using ReadableEntryColumns = std::array<int, 21>;
std::optional<ReadableEntryColumns> readableEntryColumnsIn(const TableDescriptor &table, int first);
bool isReadableEntryRow(const RowReader &row, const ReadableEntryColumns &columns);

}  // namespace vorlek
