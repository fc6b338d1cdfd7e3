#pragma once

#include "data/database/sql_session.h"
#include "data/database/table_descriptor.h"
#include "data/database/watch_order.h"

#include <QByteArray>
#include <QTypeInfo>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <optional>
#include <vector>

namespace vorlek {

// A read whose ORDER BY is a total order this code understands (plain columns and
// stamp_micros of a column, ending in "rowid") is run as a scan in table order and sorted here
// once. An index on the first term alone would otherwise make SQLite look every row up at
// random and sort the rest of the order in a temporary B-tree.
std::optional<std::vector<OrderTerm>> inMemoryOrder(const TableDescriptor &table, const QString &orderBy);

// Each row's ORDER BY values written as one byte string whose byte order is SQLite's order
// (BINARY collation: NULL, integers, texts by their UTF-8 bytes, then rowid), so that sorting
// compares bytes. A real or a blob in a term cannot be written so: `supported()` turns false
// and the caller reads in SQL order instead.
class SortKeys {
public:
    // `firstColumn` is the statement column of the table's first column; the rowid is column 0.
    SortKeys(std::vector<OrderTerm> terms, int firstColumn) : _terms(std::move(terms)), _firstColumn(firstColumn) {}

    void reserve(std::size_t rows);
    void add(const RowReader &row);
    bool supported() const { return _supported; }
    // The rows' positions in read order, sorted.
    std::vector<std::uint32_t> order() const;

private:
    void appendInteger(qint64 value, bool descending);
    void appendText(std::string_view text, bool descending);
    void appendTag(char tag, bool descending);

    std::vector<OrderTerm> _terms;
    int _firstColumn;
    QByteArray _bytes;
    std::vector<std::uint32_t> _ends;
    bool _supported = true;
};

// Moves the items so that item k is the one that was at order[k]. The items move as bytes, so
// they must be types Qt may relocate so (QTypeInfo): records declare it in records.h.
template<typename List>
void applyOrder(List &items, std::vector<std::uint32_t> order)
{
    using Item = std::remove_cvref_t<decltype(items[0])>;
    static_assert(QTypeInfo<Item>::isRelocatable, "applyOrder moves items as bytes");
    const auto at = [&items](std::size_t index) { return static_cast<void *>(&items[static_cast<qsizetype>(index)]); };
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) {
            continue;
        }
        // The item at `start` waits in `held` while its cycle of moves runs.
        alignas(Item) std::byte held[sizeof(Item)];
        std::memcpy(held, at(start), sizeof(Item));
        std::size_t to = start;
        while (order[to] != start) {
            const std::size_t from = order[to];
            std::memcpy(at(to), at(from), sizeof(Item));
            order[to] = static_cast<std::uint32_t>(to);
            to = from;
        }
        std::memcpy(at(to), held, sizeof(Item));
        order[to] = static_cast<std::uint32_t>(to);
    }
}

}  // namespace vorlek
