/*
 * Maps stored date-time text to microseconds since the epoch and offers that mapping to SQL. A
 * stamp first meets a hand-written parser of the usual UTC form; what that declines goes as a
 * QString to DateTime's reader, whose exceptions become nullopt and, in SQL, NULL. Queries built
 * with byInstantDescending() need registerStampFunctions() to have run on their connection first.
 */
#include "data/database/stamp_order.h"

#include "core/date_time.h"
#include "data/database/sqlite_exception.h"

#include <sqlite3.h>

namespace vorlek {

namespace {

constexpr qint64 microsPerSecond = 1'000'000;

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar (H. Hinnant's algorithm).
qint64 daysFromCivil(qint64 year, unsigned month, unsigned day)
{
    // Years are counted from March, so that the leap day comes last and shifts no other month.
    year -= month <= 2 ? 1 : 0;
    // Division truncates towards zero, so a negative year is lowered first to round down: -1 gives
    // era -1, not 0.
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Days before the month, counted from March: March gives (0 + 2) / 5 = 0, April (153 + 2) / 5
    // = 31.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<qint64>(dayOfEra) - 719468;
}

// The digits at [at, at + count) as a number, or -1 when one is not a digit.
int digitsAt(std::string_view text, std::size_t at, std::size_t count)
{
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYY-MM-DDTHH:MM:SS[.f...]Z" in microseconds since the epoch; nullopt for any other form,
// which the full reader then takes. Accepts exactly what that reader accepts in this form.
void stampMicros(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) != SQLITE_TEXT) {
        sqlite3_result_null(context);
        return;
    }
    // The text is asked for before its size: that call settles the UTF-8 form whose bytes are then
    // counted.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const int size = sqlite3_value_bytes(arguments[0]);
    // Nothing may be thrown through SQLite: text the reader refuses sorts as NULL, and the
    // mapping of that row reports it.
    const std::optional<qint64> micros = storedStampMicros(std::string_view(text, static_cast<std::size_t>(size)));
    if (micros) {
        sqlite3_result_int64(context, *micros);
    } else {
        sqlite3_result_null(context);
    }
}

}  // namespace

std::optional<qint64> utcStampMicros(std::string_view text)
{
    constexpr std::size_t secondsEnd = 19;  // "YYYY-MM-DDTHH:MM:SS"
    // The length is tested first, so that the fixed positions here and in digitsAt(), which checks
    // no bounds, lie inside the text.
    if (text.size() < secondsEnd + 1 || text.back() != 'Z' || text[4] != '-' || text[7] != '-' || text[10] != 'T'
        || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    // A -1 from digitsAt() fails these ranges too. Day 31 passes in every month and the arithmetic
    // carries it over: 2023-02-30 counts as 2 March.
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 24 || minute < 0
        || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    qint64 micro = 0;
    const std::size_t zone = text.size() - 1;
    if (zone > secondsEnd) {
        if (text[secondsEnd] != '.' || zone == secondsEnd + 1) {
            return std::nullopt;
        }
        int count = 0;
        for (std::size_t i = secondsEnd + 1; i < zone; ++i, ++count) {
            if (text[i] < '0' || text[i] > '9') {
                return std::nullopt;
            }
            // Digits past the sixth are checked but dropped, so .1234567 gives 123456.
            if (count < 6) {
                micro = micro * 10 + (text[i] - '0');
            }
        }
        // A short fraction is scaled up: .12 leaves 12 after two digits, and four more rounds make
        // 120000.
        for (; count < 6; ++count) {
            micro *= 10;
        }
    }
    const qint64 days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // Before 1970 the days are negative and the clock is still added: 1969-12-31T23:59:59Z gives
    // -86400 + 86399 = -1 second.
    return (days * 86400 + hour * 3600LL + minute * 60LL + second) * microsPerSecond + micro;
}


std::optional<qint64> storedStampMicros(std::string_view utf8)
{
    if (const auto micros = utcStampMicros(utf8)) {
        return micros;
    }
    return storedStampMicros(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::optional<qint64> storedStampMicros(const QString &text)
{
    try {
        return DateTime::parseStoredText(text).microsecondsSinceEpoch();
    } catch (...) {
        return std::nullopt;
    }
}

void registerStampFunctions(sqlite3 *handle)
{
    const int rc = sqlite3_create_function_v2(handle, stampMicrosName, 1,
        SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, stampMicros, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        throw SqliteException(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    }
}

// The column enters the SQL unquoted, so it must be valid there as it stands. Rows without a
// readable stamp come last, as SQLite ranks NULL below every number.
QString byInstantDescending(const char *column)
{
    return QLatin1String(stampMicrosName) + QLatin1Char('(') + QLatin1String(column) + QStringLiteral(") DESC");
}

}  // namespace vorlek
