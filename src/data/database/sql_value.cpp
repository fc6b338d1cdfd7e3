/*
 * Looks up a row's values by column name: value() finds the position in the statement's name list,
 * and the typed readers open the variant found there, throwing FormatError when it holds another
 * type, NULL included.
 */
#include "data/database/sql_value.h"

#include "core/errors.h"

namespace vorlek {

const SqlValue &Row::value(const QString &name) const
{
    // The first match wins when a select yields two columns of one name.
    const qsizetype index = _names->indexOf(name);
    if (index < 0) {
        throw FormatError(damagedEntryMessage(), QStringLiteral("No column named ") + name);
    }
    return at(index);
}

qint64 Row::integer(const QString &name) const
{
    const SqlValue &v = value(name);
    if (const auto *number = std::get_if<qint64>(&v)) {
        return *number;
    }
    throw FormatError(damagedEntryMessage(), QStringLiteral("Column ") + name + QStringLiteral(" holds no integer"));
}

QString Row::text(const QString &name) const
{
    const SqlValue &v = value(name);
    if (const auto *text = std::get_if<QString>(&v)) {
        return *text;
    }
    throw FormatError(damagedEntryMessage(), QStringLiteral("Column ") + name + QStringLiteral(" holds no text"));
}

}  // namespace vorlek
