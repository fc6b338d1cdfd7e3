/*
 * Reads stored date-times and builds the errors that the record templates throw. The throwers
 * never return, and the templates rely on that: a `fromRow` that refuses a value has no path that
 * leaves its field unset.
 */
#include "data/database/record_codec.h"

#include "data/database/stamp_order.h"

namespace vorlek::codec {

DateTime storedDateTimeFromUtf8(std::string_view text)
{
    if (const auto micros = utcStampMicros(text)) {
        return DateTime::fromMicrosecondsSinceEpoch(*micros, true);
    }
    try {
        return DateTime::parseStoredText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    } catch (const FormatError &error) {
        // Swaps the parser's message for the damaged-entry one and carries its detail on.
        throw FormatError(damagedEntryMessage(), error.detail());
    }
}

void throwBadStoredValue(const ColumnDescriptor &column)
{
    throw FormatError(damagedEntryMessage(), QStringLiteral("Unexpected stored value in column ") + QLatin1String(column.sqlName));
}

// Raised ahead of `fromRow`, whose optional overload would take the null as an empty field.
void throwNullInColumn(const ColumnDescriptor &column)
{
    throw FormatError(damagedEntryMessage(), QStringLiteral("Null in non-nullable column ") + QLatin1String(column.sqlName));
}

namespace {

QString badJsonMessage()
{
    return QStringLiteral("Um registro tem um formato inválido.");
}

}  // namespace

void throwBadJson(const char *key, const char *expected)
{
    throw FormatError(badJsonMessage(),
        QStringLiteral("JSON key \"") + QLatin1String(key) + QStringLiteral("\" must hold ") + QLatin1String(expected));
}

void throwNotAnObject()
{
    throw FormatError(badJsonMessage(), QStringLiteral("A row must be a JSON object"));
}

// Covers an absent key and an explicit null alike; a nullable column never gets here.
void throwMissingKey(const char *key)
{
    throw FormatError(badJsonMessage(), QStringLiteral("JSON key \"") + QLatin1String(key) + QStringLiteral("\" is missing or null"));
}

}  // namespace vorlek::codec
