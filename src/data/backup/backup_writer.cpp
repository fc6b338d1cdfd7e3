/*
 * Writes a backup document as compact JSON straight into one growing byte buffer, with no JSON
 * tree in between. JsonOutput methods claim the most bytes a value can take, write through the raw
 * pointer and commit the place where they stopped; a later claim may move the buffer, so such a
 * pointer must not outlive its commit. BackupDocumentWriter builds the document on top of that and
 * needs its calls in order: head, then the lists, then finish, which gives the buffer away.
 * writeBackupDocument runs that sequence for a whole BackupData.
 */
#include "data/backup/backup_writer.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace vorlek {

namespace {

// What a byte of text needs in a JSON string.
enum class ByteClass : unsigned char { plain, escaped, multibyte };

// Computed at compile time, so classifying a byte is one lookup. Entries the loop leaves alone are
// plain, the enum's zero value.
constexpr auto byteClasses = [] {
    std::array<ByteClass, 256> classes{};
    for (int byte = 0; byte < 256; ++byte) {
        if (byte < 0x20 || byte == '"' || byte == '\\') {
            classes[byte] = ByteClass::escaped;
        } else if (byte >= 0x80) {
            classes[byte] = ByteClass::multibyte;
        }
    }
    return classes;
}();

// The escapes of the JSON library's dump: the two-character forms where they exist, \u00xx for
// the other control characters.
char *writeEscape(char *out, unsigned char byte)
{
    static constexpr char hex[] = "0123456789abcdef";
    *out++ = '\\';
    switch (byte) {
    case '"': *out++ = '"'; break;
    case '\\': *out++ = '\\'; break;
    case '\b': *out++ = 'b'; break;
    case '\f': *out++ = 'f'; break;
    case '\n': *out++ = 'n'; break;
    case '\r': *out++ = 'r'; break;
    case '\t': *out++ = 't'; break;
    default:
        *out++ = 'u';
        *out++ = '0';
        *out++ = '0';
        *out++ = hex[byte >> 4];
        *out++ = hex[byte & 0xF];
    }
    return out;
}

char *writeAscii(char *out, unsigned char byte)
{
    if (byteClasses[byte] == ByteClass::plain) {
        *out++ = static_cast<char>(byte);
        return out;
    }
    return writeEscape(out, byte);
}

constexpr qint64 microsPerDay = 86'400'000'000LL;

struct Civil {
    qint64 year;
    unsigned month;
    unsigned day;
};

// The proleptic Gregorian date of a day number since 1970-01-01 (H. Hinnant's algorithm).
Civil civilFromDays(qint64 days)
{
    // Moves day zero from 1970-01-01 to 0000-03-01. With years starting in March, the leap day is
    // the last day of its year and shifts no month after it.
    days += 719468;
    // An era is 400 years or 146097 days. The subtraction makes the division round down below
    // zero: day -1 belongs to era -1, not 0.
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, so 10 and 11 are January and February of the next civil year.
    // For 1970-01-01, doy is 306, mp is 10, and the result is day 1, month 1, with one year added.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<qint64>(yoe) + era * 400 + (month <= 2), month, day};
}

// Fills the field from the right, which pads with zeros: 7 in width 2 gives "07". The value must
// not be negative, and digits beyond the width are lost.
char *writeDigits(char *out, qint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// About what one row takes as text, so that the buffer grows rarely.
qsizetype expectedSize(const BackupRows &rows)
{
    // Only an estimate: when it is too low, the buffer grows.
    return 4096 + rows.transactions.size() * 600 + rows.goalEntries.size() * 300
        + (rows.accounts.size() + rows.categories.size() + rows.cards.size() + rows.recurrences.size()) * 400;
}

}  // namespace

// --- JsonOutput ----------------------------------------------------------------------------

JsonOutput::JsonOutput(qsizetype roomInFront, qsizetype expectedSize)
    : _bytes(roomInFront + std::max<qsizetype>(expectedSize, 4096), Qt::Uninitialized)
{
    // Text starts after the room in front, whose bytes stay uninitialized.
    _at = _bytes.data() + roomInFront;
    _end = _bytes.data() + _bytes.size();
}

void JsonOutput::grow(qsizetype n)
{
    // Kept as an offset, since resize can move the buffer and leave the old pointers dangling.
    const qsizetype used = _at - _bytes.data();
    // Doubling keeps reallocations rare in a long document; used + n wins when a single claim
    // needs more than that.
    _bytes.resize(std::max(used + n, 2 * _bytes.size()));
    _at = _bytes.data() + used;
    _end = _bytes.data() + _bytes.size();
}

QByteArray JsonOutput::take()
{
    // Cuts the unused tail but keeps the room in front as part of the result.
    _bytes.resize(_at - _bytes.data());
    _at = _end = nullptr;
    return std::move(_bytes);
}

void JsonOutput::integer(qint64 value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room.
    char *at = claim(24);
    commit(std::to_chars(at, at + 24, value).ptr);
}

void JsonOutput::string(QStringView text)
{
    // One UTF-16 unit takes at most three bytes, or six as an escape.
    char *out = claim(6 * text.size() + 2);
    *out++ = '"';
    const char16_t *in = text.utf16();
    const char16_t *end = in + text.size();
    while (in < end) {
        const char16_t unit = *in;
        if (unit < 0x80) {
            out = writeAscii(out, static_cast<unsigned char>(unit));
            ++in;
        } else if (unit < 0x800) {
            *out++ = static_cast<char>(0xC0 | (unit >> 6));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
            ++in;
        } else if (!QChar::isSurrogate(unit)) {
            *out++ = static_cast<char>(0xE0 | (unit >> 12));
            *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
            ++in;
        } else if (QChar::isHighSurrogate(unit) && end - in >= 2 && QChar::isLowSurrogate(in[1])) {
            // A pair becomes four bytes, well within the twelve claimed for its two units.
            const char32_t point = QChar::surrogateToUcs4(unit, in[1]);
            *out++ = static_cast<char>(0xF0 | (point >> 18));
            *out++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (point & 0x3F));
            in += 2;
        } else {
            // A lone surrogate: whatever Qt's encoder makes of it, as a text written from a
            // record always was.
            utf8Text(text.toUtf8());
            // Nothing has been committed yet, so utf8Text started at the same position and
            // overwrote the partial text, opening quote included.
            return;
        }
    }
    *out++ = '"';
    commit(out);
}

// The bytes must already be UTF-8: those from 0x80 up are copied without a check.
void JsonOutput::utf8Text(QByteArrayView bytes)
{
    char *out = claim(6 * bytes.size() + 2);
    *out++ = '"';
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byteClasses[byte] == ByteClass::escaped) {
            out = writeEscape(out, byte);
        } else {
            *out++ = c;
        }
    }
    *out++ = '"';
    commit(out);
}

void JsonOutput::isoDateTime(const DateTime &value)
{
    const qint64 micros = value.microsecondsSinceEpoch();
    // Rounds down, so that the time of day is never negative: -1 microsecond is day -1,
    // 1969-12-31, with 86,399,999,999 microseconds of it gone.
    const qint64 days = (micros >= 0 ? micros : micros - (microsPerDay - 1)) / microsPerDay;
    const Civil civil = civilFromDays(days);
    if (!value.isUtc() || civil.year < 0 || civil.year > 9999) {
        // Local time needs the zone's offset, and far years their sign: DateTime writes those.
        put('"');
        put(value.toIsoText().toLatin1().toStdString());
        put('"');
        return;
    }
    const qint64 ofDay = micros - days * microsPerDay;
    const qint64 seconds = ofDay / 1'000'000;
    const qint64 fraction = ofDay % 1'000'000;
    // The longest form, with six fraction digits and both quotes, takes 29 bytes.
    char *out = claim(32);
    *out++ = '"';
    out = writeDigits(out, civil.year, 4);
    *out++ = '-';
    out = writeDigits(out, civil.month, 2);
    *out++ = '-';
    out = writeDigits(out, civil.day, 2);
    *out++ = 'T';
    out = writeDigits(out, seconds / 3600, 2);
    *out++ = ':';
    out = writeDigits(out, seconds / 60 % 60, 2);
    *out++ = ':';
    out = writeDigits(out, seconds % 60, 2);
    *out++ = '.';
    out = writeDigits(out, fraction / 1000, 3);
    // Milliseconds are always written, microseconds only when they are not zero: a fraction of
    // 500000 gives ".500" and 500250 gives ".500250".
    if (fraction % 1000 != 0) {
        out = writeDigits(out, fraction % 1000, 3);
    }
    *out++ = 'Z';
    *out++ = '"';
    commit(out);
}

// --- BackupDocumentWriter ------------------------------------------------------------------

void BackupDocumentWriter::key(const char *name)
{
    // The name is written without escaping, so it must hold nothing that JSON would need escaped.
    _out.put('"');
    _out.put(name);
    _out.put("\":");
}

void BackupDocumentWriter::head(qint64 schemaVersion, const DateTime &exportedAt, const QString &profileName)
{
    _out.put('{');
    key("format");
    _out.string(QLatin1String(BackupData::format).toString());
    _out.put(',');
    key("version");
    _out.integer(BackupData::formatVersion);
    _out.put(',');
    key("schemaVersion");
    _out.integer(schemaVersion);
    _out.put(',');
    key("exportedAt");
    _out.isoDateTime(exportedAt.toUtc());
    _out.put(',');
    key("profileName");
    _out.string(profileName);
}

void BackupDocumentWriter::beginList(const char *name)
{
    // The comma needs no condition, because head has already written members before the first
    // list.
    _out.put(',');
    key(name);
    _out.put('[');
    _rowsInList = 0;
}

// Ends the writer's use: take leaves the output without a buffer to write to.
QByteArray BackupDocumentWriter::finish()
{
    _out.put('}');
    return _out.take();
}

QByteArray writeBackupDocument(const BackupData &data, qsizetype roomInFront)
{
    const BackupRows &rows = data.rows();
    BackupDocumentWriter writer(roomInFront, expectedSize(rows));
    writer.head(data.schemaVersion(), data.exportedAt(), data.profileName());
    // The shared list walk sets the names and order of the lists, so a list added there is written
    // here too.
    forEachBackupList([&](const char *name, auto member) { writer.list(name, rows.*member); });
    return writer.finish();
}

}  // namespace vorlek
