#pragma once

#include "app/pages/app_context.h"
#include "domain/card_invoices.h"

#include <QCoroTask>

class QWidget;

namespace vorlek::features {

// Asks how much of the invoice to pay, from which account and on which day, and stores the
// payment. Completes when the form closes: true once a payment is stored, false when dismissed.
// The form keeps the summary as it was when it opened.
QCoro::Task<bool> showPayInvoiceForm(QWidget *anchor, app::AppContext &context, InvoiceSummary summary);

}  // namespace vorlek::features
