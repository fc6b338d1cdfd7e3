/*
 * Raises the failed lookup's error outside the header, whose templates then need no errors header.
 */
#include "domain/enums.h"

#include "core/errors.h"

namespace vorlek::enum_detail {

void throwUnknownName(QStringView name)
{
    throw ArgumentError(damagedEntryMessage(),
        QStringLiteral("No enum value with that name: \"") + name.toString() + QLatin1Char('"'));
}

}  // namespace vorlek::enum_detail
