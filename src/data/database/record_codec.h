#pragma once

// The record and partial-row mechanics, written once over the table descriptors: column maps,
// mapping of result values, JSON form, text form and hash. The records themselves are plain
// structs in domain/; what they look like in SQL, JSON and messages is a matter of this layer:
//   codec::recordColumns(r)        every column under its SQL name (what a whole-row write sends);
//   codec::recordToJson(r, mode)   its JSON form, keys in field order, nulls written;
//   codec::recordFromJson<R>(j)    the record from a JSON object (throws FormatError or ArgumentError);
//   codec::recordText(r)           the text form of messages, as "Account(id: ..., createdAt: ...)".

#include "core/errors.h"
#include "data/database/sql_session.h"
#include "data/database/tables.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorlek {

// How a record's JSON form writes its date-times: integer milliseconds since the epoch, or
// ISO-8601 text (UTC with "Z", local without a zone), which backups and the cloud copy use.
enum class JsonDateTimes { milliseconds, isoText };

}  // namespace vorlek

namespace vorlek::codec {

using Json = nlohmann::ordered_json;

template<typename T>
struct IsOptional : std::false_type {};
template<typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template<typename T>
struct IsValue : std::false_type {};
template<typename T>
struct IsValue<Value<T>> : std::true_type {};

// Calls f(member pointer, column descriptor) for each column in order.
template<typename Tuple, typename F>
void forEachColumn(const Tuple &members, const TableDescriptor &table, F &&f)
{
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(std::get<I>(members), table.columns[I]), ...);
    }(std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

// --- SQL values ---------------------------------------------------------------------------

inline SqlValue toSql(const QString &v) { return v; }
inline SqlValue toSql(qint64 v) { return v; }
inline SqlValue toSql(bool v) { return qint64(v ? 1 : 0); }
inline SqlValue toSql(quint32 v) { return static_cast<qint64>(v); }
inline SqlValue toSql(const DateTime &v) { return v.toStoredText(); }
template<StoredEnum E>
SqlValue toSql(E v)
{
    return enumName(v);
}
template<typename T>
SqlValue toSql(const std::optional<T> &v)
{
    return v ? toSql(*v) : SqlValue(nullptr);
}

[[noreturn]] void throwBadStoredValue(const ColumnDescriptor &column);

// --- straight from a result row ----------------------------------------------------------
// Each stored value into its field, reading the statement's column directly: no value per
// column, no text copied for a date-time or an enum, repeated short texts shared. A value of
// another type, or out of the field's range, is refused.

// A stored date-time from its UTF-8 text, as DateTime::parseStoredText reads it; the form the
// database writes (UTC, "Z") is read without a detour through QString.
DateTime storedDateTimeFromUtf8(std::string_view text);

inline void fromRow(const RowReader &row, int i, QString &out, const ColumnDescriptor &column)
{
    switch (row.type(i)) {
    case RowReader::Type::text: out = row.text(i); break;
    case RowReader::Type::integer: out = QString::number(row.integer(i)); break;
    default: throwBadStoredValue(column);
    }
}
inline void fromRow(const RowReader &row, int i, qint64 &out, const ColumnDescriptor &column)
{
    if (row.type(i) != RowReader::Type::integer) {
        throwBadStoredValue(column);
    }
    out = row.integer(i);
}
inline void fromRow(const RowReader &row, int i, bool &out, const ColumnDescriptor &column)
{
    qint64 number = 0;
    fromRow(row, i, number, column);
    out = number != 0;
}
inline void fromRow(const RowReader &row, int i, quint32 &out, const ColumnDescriptor &column)
{
    qint64 number = 0;
    fromRow(row, i, number, column);
    if (number < 0 || number > 0xFFFFFFFFLL) {
        throwBadStoredValue(column);
    }
    out = static_cast<quint32>(number);
}
inline void fromRow(const RowReader &row, int i, DateTime &out, const ColumnDescriptor &column)
{
    if (row.type(i) != RowReader::Type::text) {
        throwBadStoredValue(column);
    }
    out = storedDateTimeFromUtf8(row.utf8(i));
}
template<StoredEnum E>
void fromRow(const RowReader &row, int i, E &out, const ColumnDescriptor &column)
{
    if (row.type(i) != RowReader::Type::text) {
        throwBadStoredValue(column);
    }
    const std::string_view name = row.utf8(i);
    for (const auto &entry : EnumInfo<E>::entries) {
        if (name == entry.name) {
            out = entry.value;
            return;
        }
    }
    out = enumFromName<E>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}
template<typename T>
void fromRow(const RowReader &row, int i, std::optional<T> &out, const ColumnDescriptor &column)
{
    if (row.type(i) == RowReader::Type::null) {
        out.reset();
        return;
    }
    T value{};
    fromRow(row, i, value, column);
    out = std::move(value);
}

// --- JSON ---------------------------------------------------------------------------------

inline Json toJsonValue(const QString &v, JsonDateTimes) { return v.toStdString(); }
inline Json toJsonValue(qint64 v, JsonDateTimes) { return v; }
inline Json toJsonValue(bool v, JsonDateTimes) { return v; }
inline Json toJsonValue(quint32 v, JsonDateTimes) { return static_cast<qint64>(v); }
inline Json toJsonValue(const DateTime &v, JsonDateTimes mode)
{
    if (mode == JsonDateTimes::isoText) {
        return v.toIsoText().toStdString();
    }
    return v.millisecondsSinceEpoch();
}
template<StoredEnum E>
Json toJsonValue(E v, JsonDateTimes)
{
    return EnumInfo<E>::entries[static_cast<std::size_t>(v)].name;
}
template<typename T>
Json toJsonValue(const std::optional<T> &v, JsonDateTimes mode)
{
    return v ? toJsonValue(*v, mode) : Json(nullptr);
}

[[noreturn]] void throwBadJson(const char *key, const char *expected);

inline void fromJsonValue(const Json &j, QString &out, const char *key)
{
    if (!j.is_string()) {
        throwBadJson(key, "a string");
    }
    out = QString::fromStdString(j.get_ref<const std::string &>());
}
inline void fromJsonValue(const Json &j, qint64 &out, const char *key)
{
    if (j.is_number_unsigned() && j.get<quint64>() > quint64(std::numeric_limits<qint64>::max())) {
        throwBadJson(key, "a 64-bit integer");
    }
    if (!j.is_number_integer()) {
        throwBadJson(key, "an integer");
    }
    out = j.get<qint64>();
}
inline void fromJsonValue(const Json &j, bool &out, const char *key)
{
    if (!j.is_boolean()) {
        throwBadJson(key, "a boolean");
    }
    out = j.get<bool>();
}
inline void fromJsonValue(const Json &j, quint32 &out, const char *key)
{
    qint64 number = 0;
    fromJsonValue(j, number, key);
    if (number < 0 || number > 0xFFFFFFFFLL) {
        throwBadJson(key, "a 32-bit colour");
    }
    out = static_cast<quint32>(number);
}
inline void fromJsonValue(const Json &j, DateTime &out, const char *key)
{
    if (j.is_number_integer()) {
        out = DateTime::fromMillisecondsSinceEpoch(j.get<qint64>(), false);
    } else if (j.is_string()) {
        out = DateTime::parseIsoText(QString::fromStdString(j.get_ref<const std::string &>()));
    } else {
        throwBadJson(key, "a date-time");
    }
}
template<StoredEnum E>
void fromJsonValue(const Json &j, E &out, const char *key)
{
    QString name;
    fromJsonValue(j, name, key);
    out = enumFromName<E>(name);
}
template<typename T>
void fromJsonValue(const Json &j, std::optional<T> &out, const char *key)
{
    if (j.is_null()) {
        out.reset();
        return;
    }
    T value{};
    fromJsonValue(j, value, key);
    out = std::move(value);
}

// --- Text form ----------------------------------------------------------------------------

inline QString toText(const QString &v) { return v; }
inline QString toText(qint64 v) { return QString::number(v); }
inline QString toText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString toText(quint32 v) { return QString::number(v); }
inline QString toText(const DateTime &v) { return v.toDisplayText(); }
template<StoredEnum E>
QString toText(E v)
{
    return enumText(v);
}
template<typename T>
QString toText(const std::optional<T> &v)
{
    return v ? toText(*v) : QStringLiteral("null");
}
template<typename T>
QString toText(const Value<T> &v)
{
    return v.present() ? QStringLiteral("Value(") + toText(v.value()) + QLatin1Char(')')
                       : QStringLiteral("Value.absent()");
}

// --- Hash ---------------------------------------------------------------------------------

template<typename T>
size_t hashOf(const T &v)
{
    if constexpr (StoredEnum<T>) {
        return ::qHash(static_cast<int>(v));
    } else if constexpr (IsOptional<T>::value) {
        return v ? hashOf(*v) + 1 : 0;
    } else if constexpr (IsValue<T>::value) {
        return v.present() ? hashOf(v.value()) + 1 : 0;
    } else {
        using ::qHash;
        using vorlek::qHash;
        return qHash(v);
    }
}

inline size_t combine(size_t seed, size_t h)
{
    return seed ^ (h + 0x9e3779b9 + (seed << 6) + (seed >> 2));
}

// --- Records ------------------------------------------------------------------------------

template<TableRecord R>
ColumnMap recordColumns(const R &record)
{
    ColumnMap map;
    map.reserve(RecordTraits<R>::table.columns.size());
    forEachColumn(RecordTraits<R>::fields, RecordTraits<R>::table, [&](auto member, const ColumnDescriptor &column) {
        map.emplace_back(QLatin1String(column.sqlName), toSql(record.*member));
    });
    return map;
}

[[noreturn]] void throwNullInColumn(const ColumnDescriptor &column);

// Fills a record from the current result row, whose columns from `first` on are the table's in
// order; a list builds its records in place with it.
template<TableRecord R>
void readRecordInto(R &record, const RowReader &row, int first = 0)
{
    int i = first;
    forEachColumn(RecordTraits<R>::fields, RecordTraits<R>::table, [&](auto member, const ColumnDescriptor &column) {
        if (!column.nullable && row.type(i) == RowReader::Type::null) {
            throwNullInColumn(column);
        }
        fromRow(row, i, record.*member, column);
        ++i;
    });
}

// The SQL value of one column of a record, as a write would send it.
template<TableRecord R>
SqlValue recordColumnValue(const R &record, int index)
{
    SqlValue value;
    int i = 0;
    forEachColumn(RecordTraits<R>::fields, RecordTraits<R>::table, [&](auto member, const ColumnDescriptor &) {
        if (i++ == index) {
            value = toSql(record.*member);
        }
    });
    return value;
}

template<TableRecord R>
Json recordToJson(const R &record, JsonDateTimes mode = JsonDateTimes::milliseconds)
{
    Json json = Json::object();
    forEachColumn(RecordTraits<R>::fields, RecordTraits<R>::table, [&](auto member, const ColumnDescriptor &column) {
        json[column.fieldName] = toJsonValue(record.*member, mode);
    });
    return json;
}

[[noreturn]] void throwNotAnObject();
[[noreturn]] void throwMissingKey(const char *key);

template<TableRecord R>
R recordFromJson(const Json &json)
{
    if (!json.is_object()) {
        throwNotAnObject();
    }
    R record;
    forEachColumn(RecordTraits<R>::fields, RecordTraits<R>::table, [&](auto member, const ColumnDescriptor &column) {
        const auto found = json.find(column.fieldName);
        const bool missing = found == json.end() || found->is_null();
        if (missing && !column.nullable) {
            throwMissingKey(column.fieldName);
        }
        if (!missing) {
            fromJsonValue(*found, record.*member, column.fieldName);
        }
    });
    return record;
}

template<typename Row, typename Traits>
QString rowText(const Row &row, const char *className)
{
    QString text = QLatin1String(className) + QLatin1Char('(');
    bool first = true;
    forEachColumn(Traits::fields, Traits::table, [&](auto member, const ColumnDescriptor &column) {
        if (!first) {
            text += QStringLiteral(", ");
        }
        first = false;
        text += QLatin1String(column.fieldName) + QStringLiteral(": ") + toText(row.*member);
    });
    return text;
}

template<TableRecord R>
QString recordText(const R &record)
{
    return rowText<R, RecordTraits<R>>(record, RecordTraits<R>::table.recordName) + QLatin1Char(')');
}

template<typename Row, typename Traits>
size_t rowHash(const Row &row, size_t seed)
{
    forEachColumn(Traits::fields, Traits::table,
        [&](auto member, const ColumnDescriptor &) { seed = combine(seed, hashOf(row.*member)); });
    return seed;
}

// --- Partial rows -------------------------------------------------------------------------

// The present values in column order: one entry per column, empty when the slot is absent.
template<TableCompanion C>
std::vector<std::optional<SqlValue>> companionValues(const C &row)
{
    std::vector<std::optional<SqlValue>> values;
    values.reserve(CompanionTraits<C>::table.columns.size());
    forEachColumn(CompanionTraits<C>::fields, CompanionTraits<C>::table, [&](auto member, const ColumnDescriptor &) {
        const auto &slot = row.*member;
        if (slot.present()) {
            values.emplace_back(std::in_place, toSql(slot.value()));
        } else {
            values.emplace_back();
        }
    });
    return values;
}

template<TableCompanion C>
ColumnMap companionColumns(const C &row)
{
    ColumnMap map;
    const auto values = companionValues(row);
    const auto &columns = CompanionTraits<C>::table.columns;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i]) {
            map.emplace_back(QLatin1String(columns[i].sqlName), *values[i]);
        }
    }
    return map;
}

template<TableCompanion C>
QString companionText(const C &row)
{
    return rowText<C, CompanionTraits<C>>(row, CompanionTraits<C>::table.companionName) + QStringLiteral(", rowid: ")
        + toText(row.rowid) + QLatin1Char(')');
}

}  // namespace vorlek::codec

namespace vorlek {

// Agrees with the records' equality, so records can key a QHash or QSet.
template<TableRecord R>
size_t qHash(const R &record, size_t seed = 0)
{
    return codec::rowHash<R, RecordTraits<R>>(record, seed);
}

}  // namespace vorlek
