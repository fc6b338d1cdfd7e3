/*
 * Judges which rows may go into a backup: it checks dates, months, stamps and text lengths,
 * remembers the ids already kept, and words the sentence about rows left out. The text checks are
 * templates that read UTF-16 and UTF-8 through unitOf() and part(), so both forms follow one set
 * of rules. A RowSieve depends on the order of the lists: noteKept() must have seen a parent
 * before hasParent() is asked about a row that names it.
 */
#include "data/backup/row_checks.h"

#include <QDate>
#include <QStringList>

#include <algorithm>

namespace vorlek::row_checks {

namespace {

// Every CHECK and reference of the tables reads as a rule here: one that did not would let
// through rows that the restore's database refuses.
constexpr bool everyConstraintReads()
{
    for (const TableDescriptor *table : tables::all) {
        for (const ColumnDescriptor &column : table->columns) {
            // Without a range here, columnRules() would store no check for the column and
            // integerFits() would skip its CHECK.
            if (column.check != nullptr && !integerRangeOf(column.check)) {
                return false;
            }
            const bool references = column.constraint != nullptr && detail::startsWith(column.constraint, "REFERENCES");
            // A table that is not in tables::all gives -1, which the row checks take to mean that
            // the column names no parent.
            if (references && detail::referencedTable(column.constraint) < 0) {
                return false;
            }
        }
    }
    return true;
}
static_assert(everyConstraintReads(), "a column's CHECK or reference that the backup checks cannot read");

char16_t unitOf(QChar c)
{
    return c.unicode();
}

char16_t unitOf(char c)
{
    // A byte of a multi-byte sequence is no digit nor dash.
    return static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'\uFFFF';
}

QStringView part(QStringView text, qsizetype at, qsizetype length)
{
    return text.sliced(at, length);
}

std::string_view part(std::string_view text, std::size_t at, std::size_t length)
{
    return text.substr(at, length);
}

template<typename Text>
bool isAsciiDigits(const Text &text)
{
    // all_of is true for an empty text, so callers settle the length first.
    return std::all_of(text.begin(), text.end(), [](auto c) {
        const char16_t unit = unitOf(c);
        return unit >= u'0' && unit <= u'9';
    });
}

template<typename Text>
int numberOf(const Text &digits)
{
    // Callers pass two or four characters that isAsciiDigits() accepted, so the value stays within
    // 9999.
    int value = 0;
    for (const auto c : digits) {
        value = value * 10 + (unitOf(c) - u'0');
    }
    return value;
}

// Four-digit year, "-", two-digit month, "-", two-digit day, and a day that exists.
template<typename Text>
bool isIsoDateText(const Text &text)
{
    // The size test comes first because it makes the indexing valid. For UTF-8 it counts bytes,
    // but a text that passes every test here is pure ASCII, where bytes and characters agree.
    if (text.size() != 10 || unitOf(text[4]) != u'-' || unitOf(text[7]) != u'-') {
        return false;
    }
    const auto year = part(text, 0, 4), month = part(text, 5, 2), day = part(text, 8, 2);
    if (!isAsciiDigits(year) || !isAsciiDigits(month) || !isAsciiDigits(day)) {
        return false;
    }
    // The right shape is not enough: "2023-02-29" has good digits but no such day, and QDate has
    // no year 0, so "0000-01-01" fails as well.
    return QDate(numberOf(year), numberOf(month), numberOf(day)).isValid();
}

// Four-digit year, "-", two-digit month from 01 to 12.
template<typename Text>
bool isMonthKeyText(const Text &text)
{
    if (text.size() != 7 || unitOf(text[4]) != u'-') {
        return false;
    }
    const auto year = part(text, 0, 4), month = part(text, 5, 2);
    if (!isAsciiDigits(year) || !isAsciiDigits(month)) {
        return false;
    }
    const int monthNumber = numberOf(month);
    return monthNumber >= 1 && monthNumber <= 12;
}

// The UTF-16 length of well-formed UTF-8: one unit per sequence, two for those of four bytes.
qsizetype utf16Length(std::string_view utf8)
{
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // For "é", the bytes C3 A9, the lead byte adds 1 and the continuation byte nothing. The
        // lead byte of a four-byte sequence is F0 or more and adds 1 on both lines, for the two
        // halves of its surrogate pair.
        units += (byte & 0xC0) != 0x80 ? 1 : 0;
        units += byte >= 0xF0 ? 1 : 0;
    }
    return units;
}

// The length is passed beside the text because text.size() counts bytes for UTF-8, while the
// column's limits count UTF-16 units.
template<typename Text>
bool textFitsRule(const ColumnRules &rules, const Text &text, qsizetype length)
{
    switch (rules.rule) {
    case Rule::identity:
        if (text.size() == 0) {
            return false;
        }
        break;
    case Rule::plainDate:
        if (!isIsoDateText(text)) {
            return false;
        }
        break;
    case Rule::monthKey:
        if (!isMonthKeyText(text)) {
            return false;
        }
        break;
    // The other rules ask nothing of a text's form, but the length check below still applies.
    default:
        break;
    }
    return rules.column == nullptr || !rules.column->hasLengthCheck() || lengthFits(*rules.column, length);
}

}  // namespace

void LeftOutRows::add(Fault fault, qsizetype rows)
{
    switch (fault) {
    case Fault::unreadable: unreadable += rows; break;
    case Fault::invalidValue: invalid += rows; break;
    case Fault::missingParent: orphaned += rows; break;
    }
}

LeftOutRows &LeftOutRows::operator+=(const LeftOutRows &other)
{
    unreadable += other.unreadable;
    invalid += other.invalid;
    orphaned += other.orphaned;
    return *this;
}

QString leftOutText(const LeftOutRows &leftOut, RowsNoun noun)
{
    const qsizetype total = leftOut.total();
    if (total == 0) {
        return {};
    }
    const bool entries = noun == RowsNoun::entries;
    // With a total of 1 a single counter is set, so testing two of them settles the reason.
    if (total == 1) {
        const QString reason = leftOut.unreadable > 0 ? QStringLiteral("não pôde ser lido")
            : leftOut.invalid > 0                     ? QStringLiteral("tem um valor inválido")
                                                      : QStringLiteral("está ligado a um registro ausente");
        return (entries ? QStringLiteral("1 lançamento danificado") : QStringLiteral("1 registro danificado"))
            + QStringLiteral(" ficou de fora: ") + reason + QLatin1Char('.');
    }
    QStringList parts;
    const auto part = [&parts](qsizetype count, const QString &one, const QString &many) {
        if (count == 1) {
            parts.append(QStringLiteral("1 ") + one);
        } else if (count > 1) {
            parts.append(QString::number(count) + QLatin1Char(' ') + many);
        }
    };
    part(leftOut.unreadable, QStringLiteral("ilegível"), QStringLiteral("ilegíveis"));
    part(leftOut.invalid, QStringLiteral("com valor inválido"), QStringLiteral("com valores inválidos"));
    part(leftOut.orphaned, QStringLiteral("ligado a um registro ausente"), QStringLiteral("ligados a registros ausentes"));
    // The last part comes off so that " e " can join it to the rest. Counts of 2 unreadable, 0
    // invalid and 1 orphaned give "2 ilegíveis e 1 ligado a um registro ausente". A total above 1
    // has left at least one part to take.
    QString list = parts.takeLast();
    if (!parts.isEmpty()) {
        list = parts.join(QStringLiteral(", ")) + QStringLiteral(" e ") + list;
    }
    return QString::number(total) + (entries ? QStringLiteral(" lançamentos danificados") : QStringLiteral(" registros danificados"))
        + QStringLiteral(" ficaram de fora: ") + list + QLatin1Char('.');
}

bool isIsoDate(QStringView text)
{
    return isIsoDateText(text);
}

bool isIsoDate(std::string_view utf8)
{
    return isIsoDateText(utf8);
}

bool isMonthKey(QStringView text)
{
    return isMonthKeyText(text);
}

bool isMonthKey(std::string_view utf8)
{
    return isMonthKeyText(utf8);
}

bool stampFits(const DateTime &stamp)
{
    const qint64 micros = stamp.microsecondsSinceEpoch();
    // Both limits are themselves accepted.
    return micros >= earliestStampMicros && micros <= latestStampMicros;
}

bool textFits(const ColumnRules &rules, QStringView text)
{
    return textFitsRule(rules, text, text.size());
}

bool textFits(const ColumnRules &rules, std::string_view utf8)
{
    // Counting walks the whole text, so it is done only for a column with a length check; without
    // one, textFitsRule() does not read the 0.
    const bool counted = rules.column != nullptr && rules.column->hasLengthCheck();
    return textFitsRule(rules, utf8, counted ? utf16Length(utf8) : 0);
}

bool RowSieve::keepPacked(const TableDescriptor &table, std::optional<Fault> fault, std::string_view id)
{
    // The id means something only when there is no fault. A refused row's id is not noted, which
    // is how the rows that name it later come to lack a parent.
    if (fault) {
        leaveOut(*fault);
        return false;
    }
    noteKept(table, id);
    return true;
}

// The parent is an index into tables::all and must not be negative; callers rule out -1 before
// they ask.
bool RowSieve::hasParent(int parent, std::string_view id) const
{
    const auto &ids = _ids[static_cast<std::size_t>(parent)];
    // The set's std::less<> compares a string_view directly, so a lookup builds no std::string.
    return ids.find(id) != ids.end();
}

bool RowSieve::hasParent(int parent, QStringView id) const
{
    // Kept ids are stored as UTF-8, so an id from a record in memory is converted to match them.
    const QByteArray utf8 = id.toUtf8();
    return hasParent(parent, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void RowSieve::noteKept(const TableDescriptor &table, std::string_view id)
{
    // Only the tables that others name keep their ids: the entries, by far the most rows, do not.
    static constexpr auto named = [] {
        // This table is worked out at compile time, so each kept row costs no scan of the
        // constraints. One referencing column in one table is enough to mark its parent.
        std::array<bool, tables::all.size()> named{};
        for (const TableDescriptor *child : tables::all) {
            for (const ColumnDescriptor &column : child->columns) {
                if (const int parent = detail::referencedTable(column.constraint); parent >= 0) {
                    named[static_cast<std::size_t>(parent)] = true;
                }
            }
        }
        return named;
    }();
    const int index = tableIndex(table);
    if (index >= 0 && named[static_cast<std::size_t>(index)]) {
        // The set owns a copy, because the id may point into a buffer that is reused or freed
        // later. A repeated id changes nothing.
        _ids[static_cast<std::size_t>(index)].emplace(id);
    }
}

}  // namespace vorlek::row_checks
