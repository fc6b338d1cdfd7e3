#pragma once

#include <QString>

namespace vorlek {

// Where a card invoice stands on a given day; computed, never stored.
enum class InvoiceStatus { open, closed, overdue, paid, future };

// "Aberta", "Fechada", "Vencida", "Paga", "Futura".
QString label(InvoiceStatus status);

}  // namespace vorlek
