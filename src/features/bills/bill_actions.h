#pragma once

#include "app/pages/app_context.h"
#include "domain/records.h"
#include "domain/card_invoices.h"

#include <QWidget>

#include <functional>

namespace vorlek::features {

// What the bills screen opens: the mark-paid form, an entry's form, the form of a new bill, the
// invoice payment form and a card's detail. Tests give their own to watch the screen's requests.
struct BillActions {
    std::function<void(QWidget *anchor, const TransactionRecord &entry)> settle;
    std::function<void(QWidget *anchor, const TransactionRecord &entry)> open;
    std::function<void(QWidget *anchor)> newBill;
    std::function<void(QWidget *anchor, const InvoiceSummary &invoice)> payInvoice;
    std::function<void(QWidget *anchor, const InvoiceSummary &invoice)> openCard;
};

// The application's forms and routes.
BillActions defaultBillActions(app::AppContext &context);

}  // namespace vorlek::features
