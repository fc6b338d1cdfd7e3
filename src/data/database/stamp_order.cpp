#include "data/database/stamp_order.h"

#include "core/date_time.h"
#include "data/database/sqlite_exception.h"

#include <sqlite3.h>

namespace vorlek {

namespace {

void stampMicros(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) != SQLITE_TEXT) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const int size = sqlite3_value_bytes(arguments[0]);
    // Nothing may be thrown through SQLite: text the reader refuses sorts as NULL, and the
    // mapping of that row reports it.
    const std::optional<qint64> micros = storedStampMicros(QString::fromUtf8(text, size));
    if (micros) {
        sqlite3_result_int64(context, *micros);
    } else {
        sqlite3_result_null(context);
    }
}

}  // namespace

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

QString byInstantDescending(const char *column)
{
    return QLatin1String(stampMicrosName) + QLatin1Char('(') + QLatin1String(column) + QStringLiteral(") DESC");
}

}  // namespace vorlek
