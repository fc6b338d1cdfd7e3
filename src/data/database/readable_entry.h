#pragma once

#include <QString>

struct sqlite3;

namespace vorlek {

// What the record reader accepts of a transaction row, as an SQL condition over its bare
// columns: a row failing it is left out of the buckets and the windows as it is of the lists.
// Every figure pass evaluates it on every row, so it is one SQL function, entry_readable, which
// the connection registers: the same test written as SQL (typeof calls and IN lists, which
// SQLite answers through a temporary table per list) costs more than reading the row.
QString readableEntryCondition();

void registerReadableEntryFunction(sqlite3 *handle);

}  // namespace vorlek
