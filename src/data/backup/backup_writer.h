#pragma once

#include "data/backup/backup_data.h"
#include "data/database/record_codec.h"

#include <QByteArray>

#include <cstring>
#include <string_view>
#include <type_traits>

namespace vorlek {

// The lists of a backup document in their order, each with its key and its place in BackupRows:
// f("accounts", &BackupRows::accounts), ... Every writer of the document walks them through here.
template<typename F>
void forEachBackupList(F &&f)
{
    f("accounts", &BackupRows::accounts);
    f("categories", &BackupRows::categories);
    f("cards", &BackupRows::cards);
    f("budgets", &BackupRows::budgets);
    f("goals", &BackupRows::goals);
    f("goalEntries", &BackupRows::goalEntries);
    f("recurrences", &BackupRows::recurrences);
    f("transactions", &BackupRows::transactions);
    f("settings", &BackupRows::settings);
}

// The bytes of a document under construction: one buffer written through a cursor, optionally
// behind room left free in front (for a container header). It grows by doubling, which moves a
// large block without copying it.
class JsonOutput {
public:
    JsonOutput(qsizetype roomInFront, qsizetype expectedSize);

    // Room for n more bytes at the cursor; the pointer is valid until the next claim.
    char *claim(qsizetype n)
    {
        if (_end - _at < n) {
            grow(n);
        }
        return _at;
    }
    // Moves the cursor to the end of what was written into a claim.
    void commit(char *end) { _at = end; }

    void put(char c)
    {
        char *at = claim(1);
        *at = c;
        _at = at + 1;
    }
    void put(std::string_view text)
    {
        char *at = claim(static_cast<qsizetype>(text.size()));
        std::memcpy(at, text.data(), text.size());
        _at = at + text.size();
    }
    void integer(qint64 value);
    // A JSON string of UTF-8 text, with the JSON library's escapes; false, with nothing
    // written, when the bytes would not come back unchanged from QString::fromUtf8 (not
    // well-formed UTF-8, or a leading byte-order mark).
    bool utf8String(std::string_view text);
    // A JSON string of the text's UTF-8 form.
    void string(QStringView text);
    // A date-time as its ISO-8601 text (DateTime::toIsoText) in quotes.
    void isoDateTime(const DateTime &value);

    // The room in front followed by everything written.
    QByteArray take();

private:
    void grow(qsizetype n);
    // The old way, byte by byte, for texts the fast paths do not take.
    void escapedBytes(QByteArrayView bytes);

    QByteArray _bytes;
    char *_at = nullptr;
    char *_end = nullptr;
};

// Writes a backup document piece by piece, in the format's order: the head, every list, the end.
// Its bytes are exactly BackupData::toJson().dump()'s, without a JSON tree (which takes several
// times the document's size for a large profile). A list comes either from records in memory or
// straight from the rows of a running select, decoded value by value with the record codec
// (the same values and the same refusals as a typed read), no record list in between.
class BackupDocumentWriter {
public:
    BackupDocumentWriter(qsizetype roomInFront, qsizetype expectedSize) : _out(roomInFront, expectedSize) {}

    void head(qint64 schemaVersion, const DateTime &exportedAt, const QString &profileName);

    template<TableRecord R>
    void list(const char *name, const QList<R> &rows)
    {
        beginList(name);
        for (const R &row : rows) {
            record(row);
        }
        endList();
    }

    // A list whose rows follow one by one with rowFrom.
    void beginList(const char *name);
    // The current row of a select whose columns are the table's, in order.
    template<TableRecord R>
    void rowFrom(const RowReader &row);
    void endList() { _out.put(']'); }

    // The room in front followed by the whole document.
    QByteArray finish();

private:
    void key(const char *name);
    void separator()
    {
        if (_rowsInList++ > 0) {
            _out.put(',');
        }
    }

    void value(const QString &v) { _out.string(v); }
    void value(qint64 v) { _out.integer(v); }
    void value(bool v) { _out.put(v ? std::string_view("true") : std::string_view("false")); }
    void value(quint32 v) { _out.integer(v); }
    void value(const DateTime &v) { _out.isoDateTime(v); }
    template<StoredEnum E>
    void value(E v)
    {
        _out.put('"');
        _out.put(EnumInfo<E>::entries[static_cast<std::size_t>(v)].name);
        _out.put('"');
    }
    template<typename T>
    void value(const std::optional<T> &v)
    {
        if (v) {
            value(*v);
        } else {
            _out.put("null");
        }
    }

    template<TableRecord R>
    void record(const R &row);
    template<typename T>
    void columnValue(const RowReader &row, int i, const ColumnDescriptor &column);

    JsonOutput _out;
    qsizetype _rowsInList = 0;
};

// The document of a backup in one buffer, behind roomInFront bytes left free.
QByteArray writeBackupDocument(const BackupData &data, qsizetype roomInFront = 0);

// --- implementation -----------------------------------------------------------------------

template<TableRecord R>
void BackupDocumentWriter::record(const R &row)
{
    separator();
    _out.put('{');
    bool first = true;
    codec::forEachColumn(RecordTraits<R>::fields, RecordTraits<R>::table, [&](auto member, const ColumnDescriptor &column) {
        if (!first) {
            _out.put(',');
        }
        first = false;
        key(column.fieldName);
        value(row.*member);
    });
    _out.put('}');
}

template<TableRecord R>
void BackupDocumentWriter::rowFrom(const RowReader &row)
{
    separator();
    _out.put('{');
    int i = 0;
    codec::forEachColumn(RecordTraits<R>::fields, RecordTraits<R>::table, [&](auto member, const ColumnDescriptor &column) {
        using T = std::remove_cvref_t<decltype(std::declval<const R &>().*member)>;
        if (i > 0) {
            _out.put(',');
        }
        key(column.fieldName);
        if (!column.nullable && row.type(i) == RowReader::Type::null) {
            codec::throwNullInColumn(column);
        }
        columnValue<T>(row, i, column);
        ++i;
    });
    _out.put('}');
}

template<typename T>
void BackupDocumentWriter::columnValue(const RowReader &row, int i, const ColumnDescriptor &column)
{
    if constexpr (codec::IsOptional<T>::value) {
        if (row.type(i) == RowReader::Type::null) {
            _out.put("null");
        } else {
            columnValue<typename T::value_type>(row, i, column);
        }
    } else if constexpr (std::is_same_v<T, QString>) {
        // Well-formed stored text goes out as it lies; anything else takes the decoder's way,
        // so that bytes that are not UTF-8 never reach the document.
        if (row.type(i) != RowReader::Type::text || !_out.utf8String(row.utf8(i))) {
            QString text;
            codec::fromRow(row, i, text, column);
            value(text);
        }
    } else {
        T decoded{};
        codec::fromRow(row, i, decoded, column);
        value(decoded);
    }
}

}  // namespace vorlek
