#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace vorlek {

// One SQLite value: NULL, INTEGER, REAL, TEXT or BLOB.
using SqlValue = std::variant<std::nullptr_t, qint64, double, QString, QByteArray>;

inline bool isNull(const SqlValue &value)
{
    return std::holds_alternative<std::nullptr_t>(value);
}

// The values a write sends, keyed by SQL column name, in column order.
using ColumnMap = std::vector<std::pair<QString, SqlValue>>;

// One result row of a raw select: the column names of the statement and the row's values.
class Row {
public:
    Row(std::shared_ptr<const QStringList> names, std::vector<SqlValue> values)
        : _names(std::move(names)), _values(std::move(values))
    {
    }

    const QStringList &columnNames() const { return *_names; }
    const std::vector<SqlValue> &values() const { return _values; }
    const SqlValue &at(qsizetype index) const { return _values.at(static_cast<std::size_t>(index)); }
    // The value under a column name; throws FormatError when the row has no such column.
    const SqlValue &value(const QString &name) const;
    qint64 integer(const QString &name) const;
    QString text(const QString &name) const;

private:
    std::shared_ptr<const QStringList> _names;
    std::vector<SqlValue> _values;
};

}  // namespace vorlek
