#include "data/database/row_order.h"

#include "core/huge_pages.h"
#include "data/database/stamp_order.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vorlek {

namespace {

// Type tags in SQLite's order of storage classes.
constexpr char nullTag = 1;
constexpr char integerTag = 2;
constexpr char textTag = 3;

}  // namespace

std::optional<std::vector<OrderTerm>> inMemoryOrder(const TableDescriptor &table, const QString &orderBy)
{
    QString terms = orderBy.trimmed();
    const QString last = terms.section(QLatin1Char(','), -1).simplified();
    if (last.compare(QLatin1String("rowid"), Qt::CaseInsensitive) != 0
        && last.compare(QLatin1String("rowid ASC"), Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    const qsizetype comma = terms.lastIndexOf(QLatin1Char(','));
    return parseOrderBy(table, comma < 0 ? QString() : terms.left(comma));
}

void SortKeys::reserve(std::size_t rows)
{
    _ends.reserve(rows);
    _bytes.reserve(static_cast<qsizetype>(rows * (_terms.size() * 12 + 9)));
    adviseHugePages(_bytes.constData(), static_cast<std::size_t>(_bytes.capacity()));
}

void SortKeys::appendTag(char tag, bool descending)
{
    _bytes.append(descending ? static_cast<char>(~tag) : tag);
}

void SortKeys::appendInteger(qint64 value, bool descending)
{
    appendTag(integerTag, descending);
    // Big-endian with the sign bit flipped sorts as the signed number.
    auto bits = static_cast<std::uint64_t>(value) ^ (std::uint64_t(1) << 63);
    if (descending) {
        bits = ~bits;
    }
    char bytes[8];
    for (int i = 7; i >= 0; --i) {
        bytes[i] = static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
    _bytes.append(bytes, 8);
}

void SortKeys::appendText(std::string_view text, bool descending)
{
    // A zero byte is written 00 FF and the text ends in 00 00: no key is a prefix of another, so
    // a shorter text sorts first and the terms after it still compare. Inverting every byte of a
    // term then reverses its order.
    appendTag(textTag, descending);
    const char flip = descending ? static_cast<char>(0xFF) : 0;
    for (const char c : text) {
        _bytes.append(static_cast<char>(c ^ flip));
        if (c == 0) {
            _bytes.append(static_cast<char>(0xFF ^ flip));
        }
    }
    _bytes.append(flip);
    _bytes.append(flip);
}

void SortKeys::add(const RowReader &row)
{
    for (const OrderTerm &term : _terms) {
        const int column = _firstColumn + term.column;
        const RowReader::Type type = row.type(column);
        if (term.byInstant) {
            const std::optional<qint64> micros =
                type == RowReader::Type::text ? storedStampMicros(row.utf8(column)) : std::nullopt;
            if (micros) {
                appendInteger(*micros, term.descending);
            } else {
                appendTag(nullTag, term.descending);
            }
            continue;
        }
        switch (type) {
        case RowReader::Type::null: appendTag(nullTag, term.descending); break;
        case RowReader::Type::integer: appendInteger(row.integer(column), term.descending); break;
        case RowReader::Type::text: appendText(row.utf8(column), term.descending); break;
        default: _supported = false;
        }
    }
    appendInteger(row.integer(0), false);
    _ends.push_back(static_cast<std::uint32_t>(_bytes.size()));
}

namespace {

// The first bytes of a key as big-endian words (zero past its end): comparing the words orders
// two keys exactly as their bytes do wherever the words differ, so most comparisons of a sort
// never reach the bytes. Enough words for a date, an instant and the start of a rowid.
struct KeyPrefix {
    static constexpr std::size_t words = 3;
    std::array<std::uint64_t, words> word{};
    std::uint32_t row = 0;
};

KeyPrefix prefixOf(const unsigned char *key, std::size_t size, std::uint32_t row)
{
    KeyPrefix prefix;
    prefix.row = row;
    const std::size_t taken = std::min(size, KeyPrefix::words * 8);
    for (std::size_t i = 0; i < taken; ++i) {
        prefix.word[i / 8] |= std::uint64_t(key[i]) << (56 - 8 * (i % 8));
    }
    return prefix;
}

}  // namespace

std::vector<std::uint32_t> SortKeys::order() const
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(_bytes.constData());
    const auto begin = [&](std::uint32_t i) { return i == 0 ? 0u : _ends[i - 1]; };
    std::vector<KeyPrefix> prefixes;
    prefixes.reserve(_ends.size());
    adviseHugePages(prefixes.data(), prefixes.capacity() * sizeof(KeyPrefix));
    for (std::size_t i = 0; i < _ends.size(); ++i) {
        const auto row = static_cast<std::uint32_t>(i);
        prefixes.push_back(prefixOf(bytes + begin(row), _ends[i] - begin(row), row));
    }
    const auto bytesBefore = [&](std::uint32_t a, std::uint32_t b) {
        const std::uint32_t aStart = begin(a);
        const std::uint32_t bStart = begin(b);
        const std::uint32_t aSize = _ends[a] - aStart;
        const std::uint32_t bSize = _ends[b] - bStart;
        const int bytesOrder = std::memcmp(bytes + aStart, bytes + bStart, std::min(aSize, bSize));
        return bytesOrder != 0 ? bytesOrder < 0 : aSize < bSize;
    };
    std::sort(prefixes.begin(), prefixes.end(), [&](const KeyPrefix &a, const KeyPrefix &b) {
        if (a.word != b.word) {
            return a.word < b.word;
        }
        return bytesBefore(a.row, b.row);
    });
    std::vector<std::uint32_t> order;
    order.reserve(prefixes.size());
    for (const KeyPrefix &prefix : prefixes) {
        order.push_back(prefix.row);
    }
    return order;
}

}  // namespace vorlek
