#pragma once

#include "app/pages/app_context.h"
#include "domain/records.h"
#include "domain/enums.h"

#include <QString>
#include <QCoroTask>

#include <optional>

class QWidget;

namespace vorlek::features {

// What the entry form opens with: a new entry (optionally on an account or a card, with a payment
// method or as pending) or an existing one to edit.
struct TransactionFormArgs {
    std::optional<QString> accountId;
    std::optional<QString> cardId;
    std::optional<TransactionRecord> existing;
    std::optional<PaymentMethod> paymentMethod;
    bool pending = false;
};

// Opens the entry form over `anchor` and runs it to its end: saved, deleted or dismissed.
QCoro::Task<void> showTransactionForm(QWidget *anchor, app::AppContext &context, TransactionFormArgs args = {});

}  // namespace vorlek::features
