/*
 * Gives each invoice status its display text; the switch has no default, so compilers can warn of
 * a missing case, and other values give a null string.
 */
#include "domain/invoice_status.h"

namespace vorlek {

QString label(InvoiceStatus status)
{
    switch (status) {
    case InvoiceStatus::open:
        return QStringLiteral("Aberta");
    case InvoiceStatus::closed:
        return QStringLiteral("Fechada");
    case InvoiceStatus::overdue:
        return QStringLiteral("Vencida");
    case InvoiceStatus::paid:
        return QStringLiteral("Paga");
    case InvoiceStatus::future:
        return QStringLiteral("Futura");
    }
    return {};
}

}  // namespace vorlek
