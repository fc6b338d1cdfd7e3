#pragma once

#include "data/database/sql_value.h"
#include "data/database/table_descriptor.h"

#include <QString>

#include <optional>
#include <vector>

namespace vorlek {

// One term of a watched list's ORDER BY: a column of the table, whether it is ordered by the
// instant of its stored date-time text (stamp_micros), and its direction.
struct OrderTerm {
    int column = -1;
    bool byInstant = false;
    bool descending = false;
};

// The terms of an ORDER BY that names only plain columns or stamp_micros of a column
// ("date DESC, stamp_micros(created_at) DESC"), or nullopt for anything else (other
// expressions, collations), which a watch then always re-reads.
std::optional<std::vector<OrderTerm>> parseOrderBy(const TableDescriptor &table, const QString &orderBy);

// The terms a watch may patch by: those of parseOrderBy, unless a plain term orders by a stamp
// column's stored text. A record keeps the stamp's instant, not the text it was stored as (an
// offset, a short fraction), so only SQLite can place such a row.
std::optional<std::vector<OrderTerm>> patchableOrder(const TableDescriptor &table, const QString &orderBy);

// SQLite's order of two values under the BINARY collation: NULL, then numbers, then texts in
// the byte order of their UTF-8 (code point order), then blobs. Negative, zero or positive.
// The value a term orders by, from the column's stored value: the value itself, or for a term by
// instant what stamp_micros makes of it.
SqlValue orderKey(const OrderTerm &term, SqlValue stored);

int compareSqlValues(const SqlValue &a, const SqlValue &b);

}  // namespace vorlek
