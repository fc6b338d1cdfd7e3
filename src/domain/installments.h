#pragma once

#include <QList>

namespace vorlek {

// The parts of a purchase in `count` installments: count − 1 times the total divided by the
// count (truncated), the whole remainder on the last one (1000 in 3 gives 333, 333, 334).
// Raises an argument error "Número de parcelas inválido." when the count is below 1.
QList<qint64> splitInstallments(qint64 totalCents, qint64 count);

}  // namespace vorlek
