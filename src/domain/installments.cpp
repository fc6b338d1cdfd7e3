/*
 * Splits a total by truncating division; taking the last part by subtraction keeps the sum exact,
 * as -1000 in 3 gives -333, -333, -334.
 */
#include "domain/installments.h"

#include "core/errors.h"

namespace vorlek {

QList<qint64> splitInstallments(qint64 totalCents, qint64 count)
{
    if (count < 1) {
        throw ArgumentError(QStringLiteral("Número de parcelas inválido."));
    }
    const qint64 part = totalCents / count;
    QList<qint64> parts(count, part);
    parts.last() = totalCents - (count - 1) * part;
    return parts;
}

}  // namespace vorlek
