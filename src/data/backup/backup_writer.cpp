#include "data/backup/backup_writer.h"

#include "data/database/record_codec.h"

namespace vorlek {

namespace {

class DocumentWriter {
public:
    explicit DocumentWriter(qsizetype expectedSize) { _out.reserve(expectedSize); }

    QByteArray take() { return std::move(_out); }

    void raw(const char *text) { _out.append(text); }
    void key(const char *name)
    {
        _out.append('"');
        _out.append(name);
        _out.append("\":");
    }

    // The escapes of the JSON library's dump: the two-character forms where they exist,
    // \u00xx for the other control characters, everything else as its UTF-8 bytes.
    void string(const QString &text)
    {
        _scratch = text.toUtf8();
        _out.append('"');
        for (const char c : std::as_const(_scratch)) {
            const auto byte = static_cast<unsigned char>(c);
            switch (byte) {
            case '"': _out.append("\\\""); break;
            case '\\': _out.append("\\\\"); break;
            case '\b': _out.append("\\b"); break;
            case '\f': _out.append("\\f"); break;
            case '\n': _out.append("\\n"); break;
            case '\r': _out.append("\\r"); break;
            case '\t': _out.append("\\t"); break;
            default:
                if (byte < 0x20) {
                    static constexpr char hex[] = "0123456789abcdef";
                    const char escaped[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
                    _out.append(escaped, sizeof escaped);
                } else {
                    _out.append(c);
                }
            }
        }
        _out.append('"');
    }

    void value(const QString &v) { string(v); }
    void value(qint64 v) { _out.append(QByteArray::number(v)); }
    void value(bool v) { _out.append(v ? "true" : "false"); }
    void value(quint32 v) { _out.append(QByteArray::number(v)); }
    void value(const DateTime &v) { string(v.toIsoText()); }
    template<StoredEnum E>
    void value(E v)
    {
        _out.append('"');
        _out.append(EnumInfo<E>::entries[static_cast<std::size_t>(v)].name);
        _out.append('"');
    }
    template<typename T>
    void value(const std::optional<T> &v)
    {
        if (v) {
            value(*v);
        } else {
            _out.append("null");
        }
    }

    template<TableRecord R>
    void record(const R &row)
    {
        _out.append('{');
        bool first = true;
        codec::forEachColumn(RecordTraits<R>::fields, RecordTraits<R>::table,
            [&](auto member, const ColumnDescriptor &column) {
                if (!first) {
                    _out.append(',');
                }
                first = false;
                key(column.fieldName);
                value(row.*member);
            });
        _out.append('}');
    }

    template<TableRecord R>
    void list(const char *name, const QList<R> &rows)
    {
        _out.append(',');
        key(name);
        _out.append('[');
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (i > 0) {
                _out.append(',');
            }
            record(rows[i]);
        }
        _out.append(']');
    }

private:
    QByteArray _out;
    QByteArray _scratch;
};

// About what one row takes as text, so that the buffer grows rarely.
qsizetype expectedSize(const BackupRows &rows)
{
    return 4096 + rows.transactions.size() * 600 + rows.goalEntries.size() * 300
        + (rows.accounts.size() + rows.categories.size() + rows.cards.size() + rows.recurrences.size()) * 400;
}

}  // namespace

QByteArray writeBackupDocument(const BackupData &data)
{
    const BackupRows &rows = data.rows();
    DocumentWriter writer(expectedSize(rows));
    writer.raw("{");
    writer.key("format");
    writer.string(QString::fromLatin1(BackupData::format));
    writer.raw(",");
    writer.key("version");
    writer.value(qint64(BackupData::formatVersion));
    writer.raw(",");
    writer.key("schemaVersion");
    writer.value(data.schemaVersion());
    writer.raw(",");
    writer.key("exportedAt");
    writer.string(data.exportedAt().toUtc().toIsoText());
    writer.raw(",");
    writer.key("profileName");
    writer.string(data.profileName());
    writer.list("accounts", rows.accounts);
    writer.list("categories", rows.categories);
    writer.list("cards", rows.cards);
    writer.list("budgets", rows.budgets);
    writer.list("goals", rows.goals);
    writer.list("goalEntries", rows.goalEntries);
    writer.list("recurrences", rows.recurrences);
    writer.list("transactions", rows.transactions);
    writer.list("settings", rows.settings);
    writer.raw("}");
    return writer.take();
}

}  // namespace vorlek
