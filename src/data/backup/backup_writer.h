#pragma once

#include "data/backup/backup_data.h"
#include "data/backup/packed_rows.h"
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
    // A JSON string of UTF-8 text with the JSON library's escapes: the two-character forms
    // where they exist, \u00xx for the other control characters, every other byte as it is.
    void utf8Text(QByteArrayView text);
    // A JSON string of the text's UTF-8 form, as QString::toUtf8 encodes it.
    void string(QStringView text);
    // A date-time as its ISO-8601 text (DateTime::toIsoText) in quotes.
    void isoDateTime(const DateTime &value);

    // The room in front followed by everything written.
    QByteArray take();

private:
    void grow(qsizetype n);

    QByteArray _bytes;
    char *_at = nullptr;
    char *_end = nullptr;
};

// Writes a backup document piece by piece, in the format's order: the head, every list, the end.
// Its bytes are exactly BackupData::toJson().dump()'s, without a JSON tree (which takes several
// times the document's size for a large profile). A list comes either from records in memory or
// from rows packed by the database worker (packed_rows.h), no record list in between.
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

    // A list whose rows follow in runs with packedRows.
    void beginList(const char *name);
    // Every row of a run packed by packed_rows::packRow<R>.
    template<TableRecord R>
    void packedRows(packed_rows::Reader rows);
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
    void packedValue(packed_rows::Reader &rows);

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
void BackupDocumentWriter::packedRows(packed_rows::Reader rows)
{
    while (!rows.atEnd()) {
        separator();
        _out.put('{');
        bool first = true;
        codec::forEachColumn(RecordTraits<R>::fields, RecordTraits<R>::table, [&](auto member, const ColumnDescriptor &column) {
            using T = std::remove_cvref_t<decltype(std::declval<const R &>().*member)>;
            if (!first) {
                _out.put(',');
            }
            first = false;
            key(column.fieldName);
            packedValue<T>(rows);
        });
        _out.put('}');
    }
}

template<typename T>
void BackupDocumentWriter::packedValue(packed_rows::Reader &rows)
{
    if constexpr (codec::IsOptional<T>::value) {
        if (rows.take<char>() == 0) {
            _out.put("null");
        } else {
            packedValue<typename T::value_type>(rows);
        }
    } else if constexpr (std::is_same_v<T, QString>) {
        const std::string_view text = rows.takeText();
        _out.utf8Text(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    } else if constexpr (std::is_same_v<T, DateTime>) {
        const auto micros = rows.take<qint64>();
        value(DateTime::fromMicrosecondsSinceEpoch(micros, rows.take<char>() != 0));
    } else if constexpr (StoredEnum<T>) {
        value(static_cast<T>(rows.take<qint32>()));
    } else {
        value(static_cast<T>(rows.take<qint64>()));
    }
}

}  // namespace vorlek
