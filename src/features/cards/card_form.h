#pragma once

#include "app/pages/app_context.h"
#include "domain/records.h"

#include <QCoroTask>

#include <optional>

class QWidget;

namespace vorlek::features {

// Registers a new card (none given) or edits the given one. Completes when the form closes.
QCoro::Task<void> showCardForm(QWidget *anchor, app::AppContext &context, std::optional<CreditCard> card = {});

}  // namespace vorlek::features
