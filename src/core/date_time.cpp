/*
 * Converts between a count of microseconds since 1970 and calendar fields or ISO-8601 text, for
 * values meant as UTC or as local time. Parsing has two stages: IsoReader splits the text into
 * IsoFields, then fromParsedFields turns those into an instant, by plain day arithmetic when the
 * text names a zone and through Qt's local time when it names none. In the other direction the
 * calendar getters and formatFields add the zone offset to the count and split the sum into days
 * and time of day. Divisions of possibly negative counts round down, which keeps instants before
 * 1970 in the right day.
 */
#include "core/date_time.h"

#include "core/errors.h"

#include <QTimeZone>

#include <cstdlib>
#include <optional>

namespace vorlek {

namespace {

constexpr qint64 microsPerSecond = 1'000'000;
constexpr qint64 microsPerDay = 86'400 * microsPerSecond;

QString invalidDateTimeMessage()
{
    return QStringLiteral("Data e hora em formato inválido.");
}

// Rounds towards negative infinity, where C++ division truncates towards zero: floorDiv(-1, 1000)
// is -1, not 0, so one microsecond before the epoch belongs to millisecond -1.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// For a positive b the result is 0 to b - 1, even for a negative a: floorMod(-1, 1000) is 999.
qint64 floorMod(qint64 a, qint64 b)
{
    return a - floorDiv(a, b) * b;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years run from March here, so January and February belong to the year before and a leap day
    // comes last, where it shifts no other month. 1970-01-01 becomes year 1969 with doy 306, and
    // the sum at the end gives 0.
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // For March and later the unsigned sum wraps round to m - 3, so March is month 0 and February
    // month 11.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

struct Civil {
    qint64 year;
    int month;
    int day;
};

// Inverse of daysFromCivil, with the same March-based years in 400-year eras of 146097 days. For z
// = 0 it finds era 4, yoe 369, doy 306 and mp 10, hence day 1, month 1 and, raised by one for
// January, year 1970.
Civil civilFromDays(qint64 z)
{
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<qint64>(yoe) + era * 400 + (month <= 2), month, day};
}

int localOffsetSecondsAt(qint64 micros)
{
    return QDateTime::fromMSecsSinceEpoch(floorDiv(micros, 1000), Qt::LocalTime).offsetFromUtc();
}

// Expects a value of 0 or more, since zeros would be put in front of a minus sign. A value wider
// than width is kept whole.
void appendPadded(QString &out, qint64 value, int width)
{
    out += QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// Fields of a parsed ISO-8601 text; zoneSeconds is empty when the text names no zone.
struct IsoFields {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    qint64 micro = 0;
    std::optional<int> zoneSeconds;
};

// A cursor over one text that moves only forward. A helper that fails may already have consumed
// characters, so a failure ends the whole read, and an instance serves a single read() call.
class IsoReader {
public:
    explicit IsoReader(const QString &text) : _text(text) {}

    std::optional<IsoFields> read()
    {
        IsoFields f;
        bool negativeYear = false;
        if (peek() == QLatin1Char('-') || peek() == QLatin1Char('+')) {
            negativeYear = take() == QLatin1Char('-');
        }
        const auto year = digits(4, 6);
        if (!year || !expect('-')) {
            return std::nullopt;
        }
        f.year = negativeYear ? -*year : *year;
        const auto month = digits(2, 2);
        if (!month || !expect('-')) {
            return std::nullopt;
        }
        const auto day = digits(2, 2);
        if (!day) {
            return std::nullopt;
        }
        f.month = *month;
        f.day = *day;
        // A blank starts a time only if a digit follows; in "2025-03-01 -03:00" it is left for
        // readZone.
        if (peek() == QLatin1Char('T') || peek() == QLatin1Char('t') || (peek() == QLatin1Char(' ') && isDigit(1))) {
            ++_pos;
            if (!readTime(f)) {
                return std::nullopt;
            }
        }
        // Leftover characters make the text invalid; readZone itself accepts an unknown suffix by
        // leaving it unread.
        if (!readZone(f) || _pos != _text.size()) {
            return std::nullopt;
        }
        // Only coarse ranges are checked, without regard to the month's length. Hour 24 passes
        // because it can stand for the start of the next day.
        if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 || f.hour > 24 || f.minute > 59 || f.second > 59) {
            return std::nullopt;
        }
        return f;
    }

private:
    bool readTime(IsoFields &f)
    {
        const auto hour = digits(2, 2);
        if (!hour) {
            return false;
        }
        f.hour = *hour;
        // Minutes and seconds are optional, but a colon commits to them: "14" is complete, "14:"
        // fails. Without a colon a digit is enough, so "1405" reads like "14:05".
        if (!optionalColon() && !isDigit(0)) {
            return true;
        }
        const auto minute = digits(2, 2);
        if (!minute) {
            return false;
        }
        f.minute = *minute;
        if (!optionalColon() && !isDigit(0)) {
            return true;
        }
        const auto second = digits(2, 2);
        if (!second) {
            return false;
        }
        f.second = *second;
        if (peek() == QLatin1Char('.') || peek() == QLatin1Char(',')) {
            ++_pos;
            int count = 0;
            qint64 micro = 0;
            // Digits after the sixth are consumed but dropped, not rounded. A shorter fraction is
            // scaled up below: ".12" gives 12, then four steps make it 120000.
            while (isDigit(0)) {
                if (count < 6) {
                    micro = micro * 10 + _text.at(_pos).digitValue();
                }
                ++count;
                ++_pos;
            }
            if (count == 0) {
                return false;
            }
            for (int i = count; i < 6; ++i) {
                micro *= 10;
            }
            f.micro = micro;
        }
        return true;
    }

    bool readZone(IsoFields &f)
    {
        if (peek() == QLatin1Char(' ') && _pos + 1 < _text.size()
            && (_text.at(_pos + 1) == QLatin1Char('+') || _text.at(_pos + 1) == QLatin1Char('-'))) {
            ++_pos;
        }
        if (peek() == QLatin1Char('Z') || peek() == QLatin1Char('z')) {
            ++_pos;
            f.zoneSeconds = 0;
            return true;
        }
        // A missing zone is no error: zoneSeconds stays empty, and fromParsedFields then takes the
        // fields as local time.
        if (peek() != QLatin1Char('+') && peek() != QLatin1Char('-')) {
            return true;
        }
        const int sign = take() == QLatin1Char('-') ? -1 : 1;
        const auto hours = digits(2, 2);
        if (!hours) {
            return false;
        }
        int minutes = 0;
        if (optionalColon() || isDigit(0)) {
            const auto m = digits(2, 2);
            if (!m) {
                return false;
            }
            minutes = *m;
        }
        f.zoneSeconds = sign * (*hours * 3600 + minutes * 60);
        return true;
    }

    std::optional<int> digits(int minCount, int maxCount)
    {
        int value = 0;
        int count = 0;
        while (count < maxCount && isDigit(0)) {
            value = value * 10 + _text.at(_pos).digitValue();
            ++_pos;
            ++count;
        }
        return count >= minCount ? std::optional<int>(value) : std::nullopt;
    }

    bool isDigit(int ahead) const
    {
        const qsizetype at = _pos + ahead;
        return at < _text.size() && _text.at(at) >= QLatin1Char('0') && _text.at(at) <= QLatin1Char('9');
    }
    bool optionalColon()
    {
        if (peek() == QLatin1Char(':')) {
            ++_pos;
            return true;
        }
        return false;
    }
    bool expect(char c)
    {
        if (peek() != QLatin1Char(c)) {
            return false;
        }
        ++_pos;
        return true;
    }
    QChar peek() const { return _pos < _text.size() ? _text.at(_pos) : QChar(); }
    QChar take() { return _text.at(_pos++); }

    // Held by reference, so the text must outlive the reader; in parseFields the reader is a
    // temporary.
    const QString &_text;
    qsizetype _pos = 0;
};

IsoFields parseFields(const QString &text)
{
    auto fields = IsoReader(text).read();
    if (!fields) {
        throw FormatError(invalidDateTimeMessage(), QStringLiteral("Invalid date format: ") + text);
    }
    return *fields;
}

// Treats the fields as UTC and leaves zoneSeconds to the caller. Fields past the end of a day or
// month simply add up: 24:00 lands on the next day, and 31 April counts as 1 May.
qint64 utcMicrosOf(const IsoFields &f)
{
    const qint64 days = daysFromCivil(f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day));
    const qint64 seconds = f.hour * 3600LL + f.minute * 60LL + f.second;
    // A six-digit year can lie beyond what a count of microseconds holds.
    qint64 micros = 0;
    if (__builtin_mul_overflow(days, microsPerDay, &micros)
        || __builtin_add_overflow(micros, seconds * microsPerSecond + f.micro, &micros)) {
        throw FormatError(invalidDateTimeMessage(), QStringLiteral("Date out of range: year ") + QString::number(f.year));
    }
    return micros;
}

DateTime fromParsedFields(const IsoFields &f, bool utcWhenZoned)
{
    if (f.zoneSeconds) {
        qint64 micros = 0;
        // Local time is UTC plus the offset, so the offset is taken off: 11:05 at -03:00 is 11:05
        // + 3 h = 14:05 UTC.
        if (__builtin_sub_overflow(utcMicrosOf(f), *f.zoneSeconds * microsPerSecond, &micros)) {
            throw FormatError(invalidDateTimeMessage(), QStringLiteral("Date out of range: year ") + QString::number(f.year));
        }
        return DateTime::fromMicrosecondsSinceEpoch(micros, utcWhenZoned);
    }
    // ISO-8601 counts a year 0 (1 BC) as the formatter writes it; QDate has none, so ISO -0001 is
    // QDate's year -2.
    const QDate date(f.year > 0 ? f.year : f.year - 1, f.month, f.day);
    // Catches days the month does not have, such as 30 February, which read() lets through.
    if (!date.isValid()) {
        throw FormatError(invalidDateTimeMessage(), QStringLiteral("Invalid date: ") + QString::number(f.year));
    }
    // 24:00 is the start of the next day.
    const qint64 extraDays = f.hour == 24 ? 1 : 0;
    const QTime time(f.hour % 24, f.minute, f.second, static_cast<int>(f.micro / 1000));
    return DateTime::fromLocal(date.addDays(extraDays), time, static_cast<int>(f.micro % 1000));
}

QString offsetText(int seconds)
{
    const int magnitude = std::abs(seconds);
    QString text = QLatin1String(seconds < 0 ? "-" : "+");
    appendPadded(text, magnitude / 3600, 2);
    text += QLatin1Char(':');
    appendPadded(text, magnitude / 60 % 60, 2);
    if (magnitude % 60 != 0) {
        text += QLatin1Char(':');
        appendPadded(text, magnitude % 60, 2);
    }
    return text;
}

bool endsInOffset(const QString &text)
{
    // The pattern " ?([-+])(\d\d)(?::?(\d\d))?$", matched by hand.
    const auto digitAt = [&](qsizetype i) { return i >= 0 && text.at(i).isDigit() && text.at(i).unicode() < 128; };
    const auto signAt = [&](qsizetype i) { return i >= 0 && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')); };
    const qsizetype n = text.size();
    if (n >= 3 && digitAt(n - 1) && digitAt(n - 2) && signAt(n - 3)) {
        return true;
    }
    if (n >= 5 && digitAt(n - 1) && digitAt(n - 2) && digitAt(n - 3) && digitAt(n - 4) && signAt(n - 5)) {
        return true;
    }
    return n >= 6 && digitAt(n - 1) && digitAt(n - 2) && text.at(n - 3) == QLatin1Char(':') && digitAt(n - 4)
        && digitAt(n - 5) && signAt(n - 6);
}

}  // namespace

DateTime DateTime::fromMicrosecondsSinceEpoch(qint64 micros, bool utc)
{
    return DateTime(micros, utc);
}

DateTime DateTime::fromMillisecondsSinceEpoch(qint64 millis, bool utc)
{
    return DateTime(millis * 1000, utc);
}

// Counts whole days from the epoch by Julian day numbers. Milliseconds come from time, so
// microsecond contributes only its remainder below 1000.
DateTime DateTime::fromUtc(QDate date, QTime time, int microsecond)
{
    const qint64 days = date.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    return DateTime(days * microsPerDay + time.msecsSinceStartOfDay() * 1000LL + microsecond % 1000, true);
}

DateTime DateTime::fromLocal(QDate date, QTime time, int microsecond)
{
    const QDateTime local(date, time, Qt::LocalTime);
    return DateTime(local.toMSecsSinceEpoch() * 1000 + microsecond % 1000, false);
}

// The part below the millisecond starts at 0. A time spec other than Qt::UTC gives a local value
// of the same instant.
DateTime DateTime::fromQDateTime(const QDateTime &value)
{
    return DateTime(value.toMSecsSinceEpoch() * 1000, value.timeSpec() == Qt::UTC);
}

// Rounds down to match microsecond(): for -1 µs this is -1 and microsecond() is 999, and -1 * 1000
// + 999 gives -1 again.
qint64 DateTime::millisecondsSinceEpoch() const
{
    return floorDiv(_micros, 1000);
}

int DateTime::offsetFromUtcSeconds() const
{
    return _utc ? 0 : localOffsetSecondsAt(_micros);
}

QDate DateTime::date() const
{
    // Adding the offset makes a count whose UTC fields are the wall-clock fields. Instant 0 at
    // -03:00 becomes -10800 s, which rounds down to day -1, 31 December 1969.
    const qint64 wall = _micros + offsetFromUtcSeconds() * microsPerSecond;
    return QDate(1970, 1, 1).addDays(floorDiv(wall, microsPerDay));
}

QTime DateTime::time() const
{
    const qint64 wall = _micros + offsetFromUtcSeconds() * microsPerSecond;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(floorMod(wall, microsPerDay) / 1000));
}

int DateTime::microsecond() const
{
    return static_cast<int>(floorMod(_micros, 1000));
}

QDateTime DateTime::toQDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(), _utc ? Qt::UTC : Qt::LocalTime);
}

// Splits the days with civilFromDays because its years include 0, written "0000". Years outside 0
// to 9999 get a sign and six digits, a form IsoReader accepts.
QString DateTime::formatFields(QChar separator) const
{
    const qint64 wall = _micros + offsetFromUtcSeconds() * microsPerSecond;
    const Civil civil = civilFromDays(floorDiv(wall, microsPerDay));
    const qint64 ofDay = floorMod(wall, microsPerDay);
    const qint64 seconds = ofDay / microsPerSecond;
    const qint64 fraction = ofDay % microsPerSecond;
    QString out;
    out.reserve(32);
    if (civil.year < 0) {
        out += QLatin1Char('-');
        appendPadded(out, -civil.year, 6);
    } else if (civil.year > 9999) {
        out += QLatin1Char('+');
        appendPadded(out, civil.year, 6);
    } else {
        appendPadded(out, civil.year, 4);
    }
    out += QLatin1Char('-');
    appendPadded(out, civil.month, 2);
    out += QLatin1Char('-');
    appendPadded(out, civil.day, 2);
    out += separator;
    appendPadded(out, seconds / 3600, 2);
    out += QLatin1Char(':');
    appendPadded(out, seconds / 60 % 60, 2);
    out += QLatin1Char(':');
    appendPadded(out, seconds % 60, 2);
    out += QLatin1Char('.');
    appendPadded(out, fraction / 1000, 3);
    if (fraction % 1000 != 0) {
        appendPadded(out, fraction % 1000, 3);
    }
    return out;
}

QString DateTime::toStoredText() const
{
    if (_utc) {
        return formatFields(QLatin1Char('T')) + QLatin1Char('Z');
    }
    const int offset = offsetFromUtcSeconds();
    // An offset with odd seconds is refused: readZone reads only hours and minutes, so the text
    // could not be read back.
    if (offset % 60 != 0) {
        throw ArgumentError(QStringLiteral("Esta data e hora não pode ser gravada: o fuso horário é inválido."),
            QStringLiteral("Cannot be mapped to SQL: Invalid UTC offset ") + offsetText(offset));
    }
    return formatFields(QLatin1Char('T')) + QLatin1Char(' ') + offsetText(offset);
}

QString DateTime::toIsoText() const
{
    return formatFields(QLatin1Char('T')) + (_utc ? QStringLiteral("Z") : QString());
}

QString DateTime::toDisplayText() const
{
    return formatFields(QLatin1Char(' ')) + (_utc ? QStringLiteral("Z") : QString());
}

DateTime DateTime::parseStoredText(const QString &text)
{
    if (endsInOffset(text)) {
        return fromParsedFields(parseFields(text), false);
    }
    // The parsed text must name a zone, otherwise its fields would be taken as local time. Only an
    // upper-case "Z" counts here: text ending in "z" gets a second mark and is rejected.
    const bool hasZ = text.endsWith(QLatin1Char('Z'));
    const IsoFields fields = parseFields(hasZ ? text : text + QLatin1Char('Z'));
    return fromParsedFields(fields, true);
}

DateTime DateTime::parseIsoText(const QString &text)
{
    return fromParsedFields(parseFields(text), true);
}

}  // namespace vorlek
