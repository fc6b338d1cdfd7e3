#pragma once

#include "data/database/record_codec.h"

#include <QByteArray>

#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vorlek::packed_rows {

// Rows decoded with the record codec on the database worker, packed for the thread that writes
// their text. Each value follows in column order, in the form the record would hold it:
//   a nullable column: one byte (0 null, 1 present), then the value when present;
//   integer, flag and colour: 8 bytes; enum: its index, 4 bytes;
//   date-time: its microseconds, 8 bytes, then one byte for UTC;
//   text: its length, 8 bytes, then its UTF-8 bytes, exactly as the record's QString encodes.
using Bytes = std::vector<char>;

// Whether QString::fromUtf8 gives these bytes back unchanged through toUtf8: well-formed UTF-8
// (no overlong forms, no surrogates, nothing above U+10FFFF) without a leading byte-order mark,
// which the decoder drops.
bool comesBackFromQString(std::string_view utf8);

template<typename T>
void put(Bytes &out, T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const std::size_t at = out.size();
    out.resize(at + sizeof value);
    std::memcpy(out.data() + at, &value, sizeof value);
}

inline void putText(Bytes &out, std::string_view utf8)
{
    put(out, static_cast<quint64>(utf8.size()));
    out.insert(out.end(), utf8.begin(), utf8.end());
}

// What packRow does not look at: every value goes in as it is.
struct NoChecks {
    void text(std::size_t, std::string_view) {}
    void integer(std::size_t, qint64) {}
    void stamp(std::size_t, const DateTime &) {}
};

// `check` sees each text (as the bytes packed), integer and date-time value of column `index`
// once it is packed; nulls and the other kinds it does not see.
template<typename T, typename Check>
void packColumn(Bytes &out, const RowReader &row, int i, const ColumnDescriptor &column, Check &check)
{
    const auto index = static_cast<std::size_t>(i);
    if constexpr (codec::IsOptional<T>::value) {
        if (row.type(i) == RowReader::Type::null) {
            put<char>(out, 0);
        } else {
            put<char>(out, 1);
            packColumn<typename T::value_type>(out, row, i, column, check);
        }
    } else if constexpr (std::is_same_v<T, QString>) {
        // Stored text that decodes to itself is copied as it lies; anything else is what the
        // codec's QString holds, so that bytes that are not UTF-8 never reach the document.
        if (row.type(i) == RowReader::Type::text && comesBackFromQString(row.utf8(i))) {
            const std::string_view text = row.utf8(i);
            putText(out, text);
            check.text(index, text);
        } else {
            QString text;
            codec::fromRow(row, i, text, column);
            const QByteArray utf8 = text.toUtf8();
            const std::string_view packed(utf8.constData(), static_cast<std::size_t>(utf8.size()));
            putText(out, packed);
            check.text(index, packed);
        }
    } else if constexpr (std::is_same_v<T, DateTime>) {
        DateTime value;
        codec::fromRow(row, i, value, column);
        put<qint64>(out, value.microsecondsSinceEpoch());
        put<char>(out, value.isUtc() ? 1 : 0);
        check.stamp(index, value);
    } else if constexpr (StoredEnum<T>) {
        T value{};
        codec::fromRow(row, i, value, column);
        put<qint32>(out, static_cast<qint32>(value));
    } else {
        T value{};
        codec::fromRow(row, i, value, column);
        put<qint64>(out, static_cast<qint64>(value));
        if constexpr (std::is_same_v<T, qint64>) {
            check.integer(index, value);
        }
    }
}

// Appends the current row of a select whose columns are the table's, in order; the codec's
// refusals (a null in a required column, a value of the wrong kind) stop it as they stop a read,
// and leave part of the row behind in `out`.
template<TableRecord R, typename Check = NoChecks>
void packRow(Bytes &out, const RowReader &row, Check &&check = {})
{
    int i = 0;
    codec::forEachColumn(RecordTraits<R>::fields, RecordTraits<R>::table, [&](auto member, const ColumnDescriptor &column) {
        using T = std::remove_cvref_t<decltype(std::declval<const R &>().*member)>;
        if (!column.nullable && row.type(i) == RowReader::Type::null) {
            codec::throwNullInColumn(column);
        }
        packColumn<T>(out, row, i, column, check);
        ++i;
    });
}

// Reads packed values back in the order they were put.
class Reader {
public:
    Reader(const char *begin, const char *end) : _at(begin), _end(end) {}

    bool atEnd() const { return _at >= _end; }

    template<typename T>
    T take()
    {
        T value;
        std::memcpy(&value, _at, sizeof value);
        _at += sizeof value;
        return value;
    }
    std::string_view takeText()
    {
        const auto size = static_cast<std::size_t>(take<quint64>());
        const std::string_view text(_at, size);
        _at += size;
        return text;
    }

private:
    const char *_at;
    const char *_end;
};

}  // namespace vorlek::packed_rows
