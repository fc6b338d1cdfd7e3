#pragma once

#include "app/pages/app_context.h"
#include "domain/records.h"

#include <QCoroTask>

#include <optional>

class QWidget;

namespace vorlek::features {

// Asks how a pending entry was paid and settles it. True once it is paid, none when dismissed.
QCoro::Task<std::optional<bool>> showPayForm(QWidget *anchor, app::AppContext &context, TransactionRecord entry);

}  // namespace vorlek::features
