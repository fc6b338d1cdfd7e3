/*
 * Reads simple ORDER BY texts into terms and compares values in memory by SQLite's rules, so that
 * rows can be placed without asking the database. An order that cannot be followed here gives no
 * terms at all, never a partial list. A caller turns each stored value into a key with `orderKey`
 * and compares keys with `compareSqlValues`; the comparison is ascending, so a term's descending
 * flag is left to the caller.
 */
#include "data/database/watch_order.h"

#include "data/database/stamp_order.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace vorlek {

namespace {

// SQLite's order across storage classes: NULL, then numbers, then text, then blobs. Integers and
// reals share a rank because they compare by value.
int rankOf(const SqlValue &value)
{
    if (isNull(value)) {
        return 0;
    }
    if (std::holds_alternative<qint64>(value) || std::holds_alternative<double>(value)) {
        return 1;
    }
    return std::holds_alternative<QString>(value) ? 2 : 3;
}

template<typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

double asDouble(const SqlValue &value)
{
    if (const auto *number = std::get_if<qint64>(&value)) {
        return static_cast<double>(*number);
    }
    return std::get<double>(value);
}

// UTF-16 code units in code point order: surrogates (U+D800..U+DFFF) encode code points above
// U+FFFF, so they must sort after U+E000..U+FFFF, as their UTF-8 bytes do.
char16_t codePointOrder(char16_t unit)
{
    if (unit < 0xD800) {
        return unit;
    }
    // The two ranges swap places without overlapping: U+E000..U+FFFF moves down to D800..F7FF and
    // surrogates move up to F800..FFFF. So U+FF5E becomes F75E and sorts before U+1F600, whose
    // first unit D83D becomes F83D.
    return unit >= 0xE000 ? static_cast<char16_t>(unit - 0x800) : static_cast<char16_t>(unit + 0x2000);
}

// The first differing unit decides; if one text begins the other, the shorter comes first.
int compareTexts(const QString &a, const QString &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const QChar *left = a.constData();
    const QChar *right = b.constData();
    for (qsizetype i = 0; i < common; ++i) {
        if (left[i] != right[i]) {
            return threeWay(codePointOrder(left[i].unicode()), codePointOrder(right[i].unicode()));
        }
    }
    return threeWay(a.size(), b.size());
}

}  // namespace

std::optional<std::vector<OrderTerm>> parseOrderBy(const TableDescriptor &table, const QString &orderBy)
{
    std::vector<OrderTerm> terms;
    // An empty order is valid and gives an empty list, unlike the null result for an order not
    // understood.
    if (orderBy.trimmed().isEmpty()) {
        return terms;
    }
    for (const QString &part : orderBy.split(QLatin1Char(','))) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        // A term is a column with at most a direction, so "name COLLATE NOCASE" with its three
        // words is refused.
        if (words.isEmpty() || words.size() > 2) {
            return std::nullopt;
        }
        OrderTerm term;
        if (words.size() == 2) {
            const QString direction = words[1].toUpper();
            if (direction != QLatin1String("ASC") && direction != QLatin1String("DESC")) {
                return std::nullopt;
            }
            term.descending = direction == QLatin1String("DESC");
        }
        QString column = words[0];
        const QString instantPrefix = QLatin1String(stampMicrosName) + QLatin1Char('(');
        if (column.startsWith(instantPrefix) && column.endsWith(QLatin1Char(')'))) {
            // Cuts off the prefix and the closing bracket: for "f(createdAt)" with the prefix
            // "f(", 12 - 2 - 1 leaves the 9 characters of "createdAt".
            column = column.mid(instantPrefix.size(), column.size() - instantPrefix.size() - 1);
            term.byInstant = true;
        }
        term.column = table.columnIndex(column.toStdString());
        if (term.column < 0) {
            return std::nullopt;
        }
        terms.push_back(term);
    }
    return terms;
}

// Also refuses a date and time column ordered by its stored value; the same column is accepted
// when ordered by instant.
std::optional<std::vector<OrderTerm>> patchableOrder(const TableDescriptor &table, const QString &orderBy)
{
    std::optional<std::vector<OrderTerm>> terms = parseOrderBy(table, orderBy);
    if (terms) {
        for (const OrderTerm &term : *terms) {
            if (!term.byInstant && table.columns[static_cast<std::size_t>(term.column)].kind == ColumnKind::dateTime) {
                return std::nullopt;
            }
        }
    }
    return terms;
}

// Text that gives no instant, and any value that is not text, becomes null and so sorts before
// every real instant.
SqlValue orderKey(const OrderTerm &term, SqlValue stored)
{
    if (!term.byInstant) {
        return stored;
    }
    const auto *text = std::get_if<QString>(&stored);
    const std::optional<qint64> micros = text ? storedStampMicros(*text) : std::nullopt;
    return micros ? SqlValue(*micros) : SqlValue(nullptr);
}

int compareSqlValues(const SqlValue &a, const SqlValue &b)
{
    const int rank = threeWay(rankOf(a), rankOf(b));
    if (rank != 0) {
        return rank;
    }
    switch (rankOf(a)) {
    case 0:
        return 0;
    case 1:
        // Two integers are not compared as doubles, which would make 9007199254740992 and
        // 9007199254740993 equal.
        if (std::holds_alternative<qint64>(a) && std::holds_alternative<qint64>(b)) {
            return threeWay(std::get<qint64>(a), std::get<qint64>(b));
        }
        return threeWay(asDouble(a), asDouble(b));
    case 2:
        return compareTexts(std::get<QString>(a), std::get<QString>(b));
    default: {
        const QByteArray &left = std::get<QByteArray>(a);
        const QByteArray &right = std::get<QByteArray>(b);
        const int bytes = std::memcmp(left.constData(), right.constData(),
            static_cast<std::size_t>(std::min(left.size(), right.size())));
        // `memcmp` promises only a sign, so its result is reduced to -1 or 1. When the shared
        // bytes agree, the shorter blob comes first.
        return bytes != 0 ? threeWay(bytes, 0) : threeWay(left.size(), right.size());
    }
    }
}

}  // namespace vorlek
