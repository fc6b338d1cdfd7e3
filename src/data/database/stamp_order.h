#pragma once

#include <QString>

#include <optional>
#include <string_view>

struct sqlite3;

namespace vorlek {

// Date-times are stored as text whose byte order is not their order in time: ".120457Z" sorts
// before ".120Z", and a stamp stored with an offset sorts by its local clock. The connection
// registers a deterministic SQL function, stamp_micros(text), that maps stored date-time text
// to microseconds since the epoch (NULL for NULL or unreadable text), so that lists can be
// ordered by the instant.
void registerStampFunctions(sqlite3 *handle);

// The name of that function as the SQL text calls it.
inline constexpr const char *stampMicrosName = "stamp_micros";

// What stamp_micros gives for stored text: its instant in microseconds, or nullopt for text the
// reader refuses.
std::optional<qint64> storedStampMicros(const QString &text);
// The same from the stored UTF-8 bytes, without a QString for the usual UTC form.
std::optional<qint64> storedStampMicros(std::string_view utf8);

// "YYYY-MM-DDTHH:MM:SS[.f...]Z" in microseconds since the epoch; nullopt for any other form,
// which the full reader then takes. Accepts exactly what that reader accepts in this form.
std::optional<qint64> utcStampMicros(std::string_view text);

// An ORDER BY term over a date-time column by its instant: "stamp_micros(created_at) DESC".
QString byInstantDescending(const char *column);

}  // namespace vorlek
