#pragma once

// What a restore accepts, row by row: the checks that reading a backup document makes on every
// row, and the CHECKs and references that its database then holds the rows to. Reading a
// document calls them to refuse a damaged one; writing one calls them to leave out the rows of
// the profile that its own restore would refuse, so that what export writes, restore accepts.
//
// A row fits when every value does:
//   the row's id (the settings' key) is not empty;
//   a time stamp lies within the years 1 to 9999, the range of its four-digit ISO form;
//   a plain date is "yyyy-MM-dd" of a day that exists, a month key "yyyy-MM" of months 01 to 12;
//   an amount fits an amount field (13 digits) and the column's CHECK;
//   a text keeps to the column's length limits (in UTF-16 code units, as the validation counts);
// and, in a whole document, when each row it names (an account, a category, ...) is in it.

#include "core/date_time.h"
#include "core/money.h"
#include "data/database/record_codec.h"
#include "data/database/tables.h"
#include "data/database/validation.h"

#include <QString>
#include <QStringView>

#include <array>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace vorlek::row_checks {

// Why a row of the profile stays out of a backup.
enum class Fault {
    unreadable,     // its stored values make no record
    invalidValue,   // a value the restore refuses (a date that does not exist, an amount, a name too long, ...)
    missingParent,  // it names a row that is not in the backup
};

// How many rows a backup or a spreadsheet left out, by why.
struct LeftOutRows {
    qsizetype unreadable = 0;
    qsizetype invalid = 0;
    qsizetype orphaned = 0;

    qsizetype total() const { return unreadable + invalid + orphaned; }
    void add(Fault fault, qsizetype rows = 1);
    LeftOutRows &operator+=(const LeftOutRows &other);
    friend bool operator==(const LeftOutRows &, const LeftOutRows &) = default;
};

// What the rows left out are called in the sentence that tells of them.
enum class RowsNoun { records, entries };

// The pt-BR sentence that tells how many damaged rows stayed out and why ("3 registros
// danificados ficaram de fora: 1 ilegível, 1 com valor inválido e 1 ligado a um registro
// ausente."); empty when none did.
QString leftOutText(const LeftOutRows &leftOut, RowsNoun noun = RowsNoun::records);

// --- Column rules ----------------------------------------------------------------------------

// The values a CHECK over one integer column lets through: [low, high], or all but those when
// `outside` (NOT (x = 0)).
struct IntegerRange {
    qint64 low = std::numeric_limits<qint64>::min();
    qint64 high = std::numeric_limits<qint64>::max();
    bool outside = false;

    constexpr bool admits(qint64 value) const { return (value >= low && value <= high) != outside; }
};

// The CHECK expression of a column descriptor read as a range: "x" > n, >= n, < n, <= n, = n,
// BETWEEN a AND b, each possibly inside NOT (...). None for any other form; every check of the
// tables is one of these (checked where the rules are made).
constexpr std::optional<IntegerRange> integerRangeOf(std::string_view check);

enum class Rule : unsigned char { none, identity, stamp, plainDate, monthKey, amount };

struct ColumnRules {
    const ColumnDescriptor *column = nullptr;
    Rule rule = Rule::none;
    std::optional<IntegerRange> check;
    int parent = -1;  // the index in tables::all of the table this column names, or -1
};

// The rules of one column of the table.
constexpr ColumnRules columnRules(const TableDescriptor &table, const ColumnDescriptor &column);
// The table's index in tables::all.
constexpr int tableIndex(const TableDescriptor &table);

namespace detail {

constexpr std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

constexpr bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

constexpr std::optional<qint64> integerOf(std::string_view text)
{
    text = trimmed(text);
    const bool negative = startsWith(text, "-");
    if (negative) {
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 18) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

}  // namespace detail

constexpr std::optional<IntegerRange> integerRangeOf(std::string_view check)
{
    using detail::integerOf;
    using detail::startsWith;
    check = detail::trimmed(check);
    bool negated = false;
    if (startsWith(check, "NOT (") && check.ends_with(")")) {
        negated = true;
        check = detail::trimmed(check.substr(5, check.size() - 6));
    }
    // The quoted column name, then the comparison.
    if (!startsWith(check, "\"")) {
        return std::nullopt;
    }
    const auto closing = check.find('"', 1);
    if (closing == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = detail::trimmed(check.substr(closing + 1));
    IntegerRange range;
    if (startsWith(rest, "BETWEEN ")) {
        rest.remove_prefix(8);
        const auto conjunction = rest.find(" AND ");
        const auto low = integerOf(rest.substr(0, conjunction));
        const auto high = conjunction == std::string_view::npos ? std::nullopt : integerOf(rest.substr(conjunction + 5));
        if (!low || !high) {
            return std::nullopt;
        }
        range.low = *low;
        range.high = *high;
    } else {
        constexpr std::string_view operators[] = {">=", "<=", ">", "<", "="};
        std::string_view found;
        for (const std::string_view op : operators) {
            if (startsWith(rest, op)) {
                found = op;
                break;
            }
        }
        const auto bound = found.empty() ? std::nullopt : integerOf(rest.substr(found.size()));
        if (!bound) {
            return std::nullopt;
        }
        if (found == ">=") {
            range.low = *bound;
        } else if (found == "<=") {
            range.high = *bound;
        } else if (found == ">") {
            range.low = *bound + 1;
        } else if (found == "<") {
            range.high = *bound - 1;
        } else {
            range.low = range.high = *bound;
        }
    }
    range.outside = negated;
    return range;
}

constexpr int tableIndex(const TableDescriptor &table)
{
    for (std::size_t i = 0; i < tables::all.size(); ++i) {
        if (tables::all[i] == &table) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace detail {

// The table that a "REFERENCES table (column)" constraint names, as its index in tables::all.
constexpr int referencedTable(const char *constraint)
{
    if (constraint == nullptr) {
        return -1;
    }
    std::string_view text(constraint);
    constexpr std::string_view keyword = "REFERENCES ";
    if (!startsWith(text, keyword)) {
        return -1;
    }
    text.remove_prefix(keyword.size());
    const std::string_view name = trimmed(text.substr(0, text.find('(')));
    for (std::size_t i = 0; i < tables::all.size(); ++i) {
        if (name == tables::all[i]->sqlName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

constexpr bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    for (const std::string_view candidate : names) {
        if (name == candidate) {
            return true;
        }
    }
    return false;
}

}  // namespace detail

constexpr ColumnRules columnRules(const TableDescriptor &table, const ColumnDescriptor &column)
{
    const std::string_view field(column.fieldName);
    ColumnRules rules;
    rules.column = &column;
    if (std::string_view(column.sqlName) == table.primaryKey) {
        rules.rule = Rule::identity;
    } else if (column.kind == ColumnKind::dateTime) {
        rules.rule = Rule::stamp;
    } else if (detail::isOneOf(field, {"date", "dueDate", "recurrenceDate", "startDate", "endDate", "deadline"})) {
        rules.rule = Rule::plainDate;
    } else if (field == "invoiceMonth") {
        rules.rule = Rule::monthKey;
    } else if (detail::isOneOf(field, {"amountCents", "initialBalanceCents", "limitCents", "targetCents"})) {
        rules.rule = Rule::amount;
    }
    if (column.check != nullptr) {
        rules.check = integerRangeOf(column.check);
    }
    rules.parent = detail::referencedTable(column.constraint);
    return rules;
}

// The rules of each column of R's table, in column order.
template<TableRecord R>
inline constexpr auto rulesOf = [] {
    const TableDescriptor &table = RecordTraits<R>::table;
    std::array<ColumnRules, std::tuple_size_v<decltype(RecordTraits<R>::fields)>> rules{};
    for (std::size_t i = 0; i < rules.size(); ++i) {
        rules[i] = columnRules(table, table.columns[i]);
    }
    return rules;
}();

// --- Values ----------------------------------------------------------------------------------

// Stamps within the years 1 to 9999 (a day to spare for any zone): beyond them a document's
// four-digit ISO form no longer reads back.
inline constexpr qint64 earliestStampMicros = -62'135'510'400'000'000LL;  // 0001-01-02T00:00:00Z
inline constexpr qint64 latestStampMicros = 253'402'128'000'000'000LL;    // 9999-12-30T00:00:00Z

bool isIsoDate(QStringView text);
bool isIsoDate(std::string_view utf8);
bool isMonthKey(QStringView text);
bool isMonthKey(std::string_view utf8);
bool stampFits(const DateTime &stamp);

// A text, as a record holds it or as its UTF-8 (well formed) goes into a document.
bool textFits(const ColumnRules &rules, QStringView text);
bool textFits(const ColumnRules &rules, std::string_view utf8);
inline bool integerFits(const ColumnRules &rules, qint64 value)
{
    return (rules.rule != Rule::amount || fitsAmountField(value)) && (!rules.check || rules.check->admits(value));
}

template<typename T>
bool valueFits(const ColumnRules &rules, const T &value)
{
    if constexpr (codec::IsOptional<T>::value) {
        return !value || valueFits(rules, *value);
    } else if constexpr (std::is_same_v<T, QString>) {
        return textFits(rules, QStringView(value));
    } else if constexpr (std::is_same_v<T, qint64>) {
        return integerFits(rules, value);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return stampFits(value);
    } else {
        return true;  // flags, colours and names of enumerations: whatever a record holds restores
    }
}

// Whether each value of the record fits, the references to other rows aside.
template<TableRecord R>
bool recordFits(const R &record)
{
    bool fits = true;
    std::size_t i = 0;
    codec::forEachColumn(RecordTraits<R>::fields, RecordTraits<R>::table, [&](auto member, const ColumnDescriptor &) {
        fits = fits && valueFits(rulesOf<R>[i], record.*member);
        ++i;
    });
    return fits;
}

// --- A whole document -------------------------------------------------------------------------

// Which rows of a document's lists go in, list by list in the document's order (parents before
// the rows that name them): a row that does not fit, or names a row that is not in, stays out and
// is counted; so do, in turn, the rows that name it.
class RowSieve {
public:
    // For a list of records in memory.
    template<TableRecord R>
    bool keep(const R &record);
    // For a row written straight from the database: the row's values passed their checks (or
    // `fault` says why not); its id goes in when it is kept.
    bool keepPacked(const TableDescriptor &table, std::optional<Fault> fault, std::string_view id);
    void leaveOut(Fault fault, qsizetype rows = 1) { _leftOut.add(fault, rows); }

    // Whether the row named in a column with this parent is in the document (or none is named).
    bool hasParent(int parent, std::string_view id) const;
    bool hasParent(int parent, QStringView id) const;

    const LeftOutRows &leftOut() const { return _leftOut; }

private:
    void noteKept(const TableDescriptor &table, std::string_view id);

    // The ids kept so far of each table that other tables name.
    std::array<std::set<std::string, std::less<>>, tables::all.size()> _ids;
    LeftOutRows _leftOut;
};

// The checks of packed_rows::packRow for a row of R that goes straight into a document: its
// values as recordFits judges them, the rows it names as the sieve knows them.
template<TableRecord R>
class PackedRowCheck {
public:
    explicit PackedRowCheck(const RowSieve &sieve) : _sieve(sieve) {}

    void text(std::size_t column, std::string_view utf8)
    {
        const ColumnRules &rules = rulesOf<R>[column];
        if (!textFits(rules, utf8)) {
            _invalid = true;
        } else if (rules.parent >= 0 && !_sieve.hasParent(rules.parent, utf8)) {
            _orphaned = true;
        }
    }
    void integer(std::size_t column, qint64 value) { _invalid = _invalid || !integerFits(rulesOf<R>[column], value); }
    void stamp(std::size_t, const DateTime &value) { _invalid = _invalid || !stampFits(value); }

    // A value that does not fit says more than a missing parent.
    std::optional<Fault> fault() const
    {
        if (_invalid) {
            return Fault::invalidValue;
        }
        return _orphaned ? std::optional(Fault::missingParent) : std::nullopt;
    }

private:
    const RowSieve &_sieve;
    bool _invalid = false;
    bool _orphaned = false;
};

template<TableRecord R>
bool RowSieve::keep(const R &record)
{
    if (!recordFits(record)) {
        leaveOut(Fault::invalidValue);
        return false;
    }
    bool parentsIn = true;
    std::size_t i = 0;
    codec::forEachColumn(RecordTraits<R>::fields, RecordTraits<R>::table, [&](auto member, const ColumnDescriptor &) {
        const int parent = rulesOf<R>[i++].parent;
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record.*member)>, std::optional<QString>>) {
            parentsIn = parentsIn && (parent < 0 || !(record.*member) || hasParent(parent, QStringView(*(record.*member))));
        } else if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record.*member)>, QString>) {
            parentsIn = parentsIn && (parent < 0 || hasParent(parent, QStringView(record.*member)));
        }
    });
    if (!parentsIn) {
        leaveOut(Fault::missingParent);
        return false;
    }
    if constexpr (requires { record.id; }) {
        const QByteArray id = record.id.toUtf8();
        noteKept(RecordTraits<R>::table, std::string_view(id.constData(), static_cast<std::size_t>(id.size())));
    }
    return true;
}

}  // namespace vorlek::row_checks
